#!/usr/bin/python3
"""A maintenance machine against the unit's file server: impacket's SMB client logs on with
NTLMv1, lists, stores, fetches, renames and deletes on the card share, and raw frames built
from impacket's packet classes probe the framing and the chain rules. One line per check:
"PASS name" or "FAIL name: detail"; the exit status is the number of failures.

Arguments: the unit's address, the password of the account "test"."""
import socket
import struct
import sys
import time

from impacket import smb

ADDR, PW = sys.argv[1], sys.argv[2]
fails = 0


def check(name, ok, detail=""):
    global fails
    print(("PASS " if ok else "FAIL ") + name + ("" if ok else ": " + str(detail)), flush=True)
    if not ok:
        fails += 1


def connect():
    """A connection to the server; a refused one is tried again while the server, which
    serves six connections, takes a closed one back (bounded)."""
    for attempt in range(50):
        try:
            s = socket.create_connection((ADDR, 445), timeout=15)
            s.settimeout(15)
            return s
        except ConnectionRefusedError:
            if attempt == 49:
                raise
            time.sleep(0.2)


def send_frame(s, payload, kind=0):
    s.sendall(struct.pack(">I", kind << 24 | len(payload)) + payload)


def recv_exact(s, n):
    b = b""
    while len(b) < n:
        part = s.recv(n - len(b))
        if not part:
            return None
        b += part
    return b


def recv_frame(s, timeout=15):
    s.settimeout(timeout)
    try:
        h = recv_exact(s, 4)
        if h is None:
            return None
        n = struct.unpack(">I", h)[0] & 0xFFFFFF
        return recv_exact(s, n)
    except socket.timeout:
        return "timeout"
    except ConnectionResetError:
        return None


def closed_by_peer(s, timeout=10):
    """True when the server ends the connection (EOF or reset) within the time."""
    s.settimeout(timeout)
    try:
        return s.recv(1) == b""
    except ConnectionResetError:
        return True
    except socket.timeout:
        return False


def request(cmd, words=b"", data=b"", flags=0x18, tid=0, uid=0, mid=1):
    p = smb.NewSMBPacket()
    p["Command"] = cmd
    p["Flags1"] = flags
    p["Flags2"] = smb.SMB.FLAGS2_NT_STATUS | smb.SMB.FLAGS2_LONG_NAMES
    p["Tid"], p["Uid"], p["Mid"], p["Pid"] = tid, uid, mid, 0x4321
    c = smb.SMBCommand(cmd)
    c["Parameters"] = words
    c["Data"] = data
    p.addCommand(c)
    return p.getData()


def status(m):
    return struct.unpack("<I", m[5:9])[0]


NEG_DATA = b"\x02PC NETWORK PROGRAM 1.0\x00\x02LANMAN1.0\x00\x02NT LM 0.12\x00"


def negprot(s):
    send_frame(s, request(smb.SMB.SMB_COM_NEGOTIATE, b"", NEG_DATA))
    return recv_frame(s)


def session_words(max_buf, ansi_len, uni_len, andx=0xFF, andx_off=0):
    return struct.pack("<BBHHHHIHHII", andx, 0, andx_off, max_buf, 2, 0, 0, ansi_len, uni_len, 0, 0)


def ntlm_response(pw, challenge):
    from impacket import ntlm
    return ntlm.get_ntlmv1_response(ntlm.compute_nthash(pw), challenge)


# ---- impacket's client: logon, listing, files ----
def impacket_session():
    """impacket's session; refused while the server's first rounds have not yet put its
    sockets into listening, tried again (bounded) as connect() does."""
    for attempt in range(50):
        try:
            return smb.SMB("*SMBSERVER", ADDR, sess_port=445, timeout=20)
        except OSError as e:
            refused = any(isinstance(a, ConnectionRefusedError) for a in getattr(e, "args", ()))
            if not refused or attempt == 49:
                raise
            time.sleep(0.2)


try:
    c = impacket_session()
    c.login("test", PW)
    check("login NTLMv1", c.get_uid() == 1, c.get_uid())
    names = sorted(f.get_longname() for f in c.list_path("CARD0", "\\*") if f.get_longname() not in (".", ".."))
    check("list the card", names == ["a.txt", "dir3"], names)
    payload = bytes((i * 7 + (i >> 9)) & 0xFF for i in range(100000))
    sent = [0]

    def feed(n):
        # Pieces that leave room for the request's own header in the server's 0x7000 bytes.
        part = payload[sent[0]:sent[0] + min(n, 16384)]
        sent[0] += len(part)
        return part

    c.stor_file("CARD0", "\\up.bin", feed)
    got = bytearray()
    c.retr_file("CARD0", "\\up.bin", got.extend)
    check("store and fetch 100000 bytes", bytes(got) == payload, len(got))
    c.rename("CARD0", "\\up.bin", "\\moved.bin")
    c.remove("CARD0", "\\moved.bin")
    names = sorted(f.get_longname() for f in c.list_path("CARD0", "\\*") if f.get_longname() not in (".", ".."))
    check("rename and delete", names == ["a.txt", "dir3"], names)
    try:
        c.mkdir("CARD0", "\\newdir")
        check("mkdir is not served", False, "answered")
    except smb.SessionError as e:
        check("mkdir is not served", e.get_error_code() == 0xC0000002, hex(e.get_error_code()))
    try:
        c.login("test", PW + "x")
        check("wrong password", False, "logged on")
    except smb.SessionError as e:
        check("wrong password", e.get_error_code() == 0xC000006D, hex(e.get_error_code()))
    c.close_session()
except Exception as e:  # a protocol fault of the server shows here
    import traceback
    check("impacket session", False, repr(e) + traceback.format_exc())
    try:
        c.close_session()
    except Exception:
        pass

# ---- raw frames ----
s = connect()
r = negprot(s)
ok = isinstance(r, bytes) and status(r) == 0
check("negprot answers", ok, r)
if ok:
    p = smb.SMBCommand(r[32:])
    w = smb.SMBNTLMDialect_Parameters(p["Parameters"])
    check("negprot words", (w["DialectIndex"], w["SecurityMode"], w["MaxMpxCount"], w["MaxNumberVcs"], w["MaxBufferSize"],
                            w["MaxRawSize"], w["Capabilities"], w["LowDateTime"] | w["HighDateTime"] << 32,
                            w["ChallengeLength"]) == (2, 3, 3, 1, 0x7000, 0x7000, 0x250, 116444736000000000, 8),
          w.fields)
    challenge = p["Data"][:8]
    check("negprot domain", p["Data"][8:] == b"tkr_aviation\x00", p["Data"][8:])

    # Bad word count, then a chain of session setup and tree connect under the fresh user id.
    resp = ntlm_response(PW, challenge)
    data = resp + resp + b"test\x00DOM\x00"
    send_frame(s, request(0x73, session_words(4356, 24, 24)[:-2], data))
    r = recv_frame(s)
    check("session setup with 12 words is invalid", isinstance(r, bytes) and status(r) == 0xC000000D, r)
    sess = request(0x73, session_words(4356, 24, 24, 0x75, 0), data)
    tree_words = struct.pack("<BBHHH", 0xFF, 0, 0, 0, 1)
    tree_data = b"\x00\\\\UNIT\\card0\x00?????\x00"
    andx_off = len(sess)
    sess = sess[:33 + 2] + struct.pack("<H", andx_off) + sess[37:]
    chain = sess + bytes([len(tree_words) // 2]) + tree_words + struct.pack("<H", len(tree_data)) + tree_data
    send_frame(s, chain)
    r = recv_frame(s)
    ok = isinstance(r, bytes) and status(r) == 0
    check("session setup chained with tree connect", ok and struct.unpack("<HH", r[24:26] + r[28:30]) == (0xF002, 1), r)

    # An unknown command keeps the connection; a keep-alive and a 31-byte frame get no answer.
    send_frame(s, request(0x10, b"", b"\x04\\\x00", uid=1, tid=0xF002))
    r = recv_frame(s)
    check("unknown command", isinstance(r, bytes) and status(r) == 0xC0000002 and r[32:] == b"\x00\x00\x00", r)
    send_frame(s, b"", kind=0x85)
    send_frame(s, b"\xffSMB" + b"\x00" * 27)
    r = negprot(s)
    check("keep-alive and a 31-byte frame go unanswered", isinstance(r, bytes) and r[4] == 0x72 and status(r) == 0, r)
s.close()

# A 32-byte message: answered 0xC0000001, then the connection is reset.
s = connect()
send_frame(s, request(0x72, b"", NEG_DATA)[:32])
r = recv_frame(s)
check("32-byte message", isinstance(r, bytes) and status(r) == 0xC0000001, r)
check("32-byte message resets the connection", closed_by_peer(s))
s.close()

# The reply flag on a request; five other connections stay untouched.
others = [connect() for _ in range(5)]
for o in others:
    check("negprot on a second connection", isinstance(negprot(o), bytes))
s = connect()
send_frame(s, request(0x72, b"", NEG_DATA, flags=0x98))
r = recv_frame(s)
check("reply flag", isinstance(r, bytes) and status(r) == 0xC0000001, r)
check("reply flag resets the connection", closed_by_peer(s))
s.close()
for i, o in enumerate(others):
    send_frame(o, request(0x2B, struct.pack("<H", 1), b"echo%d" % i))
    r = recv_frame(o)
    check("other connection %d answers" % i, isinstance(r, bytes) and r.endswith(b"echo%d" % i), r)
    o.close()

# A session header announcing more than 0x7000 bytes resets the connection instead of hanging.
s = connect()
s.sendall(struct.pack(">I", 0x7001) + b"\xffSMB")
check("oversized header resets the connection", closed_by_peer(s, 15))
s.close()

# The server is still there.
s = connect()
check("serves after every fault", isinstance(negprot(s), bytes))
s.close()
sys.exit(fails)
