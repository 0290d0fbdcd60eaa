// The almanac server's downloads over libcurl.
#include "download.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The server account the tool ships with lives in this settings file beside the program.
constexpr const char* DEFAULTS_FILE = "satplan-download.defaults";
constexpr long CONNECT_TIMEOUT_S = 30;
// A transfer slower than this for the time below is given up.
constexpr long LOW_SPEED_BYTES = 10;
constexpr long LOW_SPEED_TIME_S = 60;
constexpr long MAX_REDIRECTS = 5;

// Selects the reader that must accept the downloaded file; `config` also turns on the scrambling
// while writing.
enum class body_kind { almanac, geo, config };

// Where a response body goes. With `text` set the body stays in memory and `out` is not touched;
// otherwise `out` must be an open file.
struct transfer {
  FILE* out = nullptr;
  bool scramble = false;
  std::string* text = nullptr;  // the body kept in memory instead, up to `text_limit`
  size_t text_limit = 0;
};

// libcurl calls this for each piece of the body and takes any count other than `bytes` as an error
// that ends the transfer. Text past the limit is therefore dropped but still reported as taken.
size_t write_body(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<transfer*>(user);
  size_t bytes = size * n;
  if (t->text) {
    size_t keep = t->text->size() < t->text_limit ? std::min(bytes, t->text_limit - t->text->size()) : 0;
    t->text->append(data, keep);
    return bytes;
  }
  // The configuration file is kept on disk with the tool's substitution, chunk by chunk.
  char chunk[1024];
  for (size_t at = 0; at < bytes;) {
    // Pieces are at most 1023 bytes: 2500 bytes go out as 1023, 1023 and 454. The substitution
    // works on the copy, so libcurl's buffer is not altered.
    size_t m = std::min(bytes - at, sizeof chunk - 1);
    memcpy(chunk, data + at, m);
    if (t->scramble) scramble_chunk(chunk, int(m));
    if (fwrite(chunk, 1, m, t->out) != m) return 0;
    at += m;
  }
  return bytes;
}

// Trailing slashes go because the object paths appended to this start with one. A server without a
// scheme gets plain HTTP.
std::string base_url(const download_settings& s) {
  std::string server = s.server;
  while (!server.empty() && server.back() == '/') server.pop_back();
  if (server.find("://") == std::string::npos) server = "http://" + server;
  return server;
}

// Owns the handle for one scope. `h` is null when libcurl could not create it, so users check it
// first. A copy would clean up the same handle twice.
struct curl_handle {
  CURL* h = curl_easy_init();
  ~curl_handle() {
    if (h) curl_easy_cleanup(h);
  }
};

void init_curl_once() {
  // A function's static is initialised once even when threads arrive together, which suits
  // libcurl's process-wide setup.
  static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  (void)done;
}

// One GET with the given credentials; `status` is the HTTP status, 0 when nothing was received.
CURLcode get_once(CURL* h, const std::string& url, const char* user, const char* password, transfer* t, long* status) {
  // Clears the options of the previous request, credentials included, but keeps open connections
  // for reuse.
  curl_easy_reset(h);
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are followed, so the scheme limit has to be set for them separately.
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, CONNECT_TIMEOUT_S);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, LOW_SPEED_BYTES);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, LOW_SPEED_TIME_S);
  // Keeps libcurl from using signals for timeouts, which a program with threads needs.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, write_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, t);
  if (user && *user) {
    curl_easy_setopt(h, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
    curl_easy_setopt(h, CURLOPT_USERNAME, user);
    curl_easy_setopt(h, CURLOPT_PASSWORD, password ? password : "");
  }
  // An HTTP error such as 404 still returns CURLE_OK, with the error page written as the body, so
  // callers must look at `status` too.
  CURLcode rc = curl_easy_perform(h);
  *status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, status);
  return rc;
}

// Rewinds the body kept so far, for a second request.
bool restart_body(transfer* t) {
  if (t->text) {
    t->text->clear();
    return true;
  }
  // Bytes still in the stdio buffer would otherwise land in the file after it was cut. Both the
  // truncation and the seek are needed, as truncating does not move the write position.
  fflush(t->out);
  return ftruncate(fileno(t->out), 0) == 0 && fseek(t->out, 0, SEEK_SET) == 0;
}

// The request, with one retry on other credentials when the server refuses these.
// The credentials the user gave replace `user` and `password` (64 characters each).
bool get_with_retry(CURL* h, const std::string& url, char* user, char* password, const credential_prompt* prompt,
                    transfer* t, long* status) {
  if (get_once(h, url, user, password, t, status) != CURLE_OK) return false;
  if ((*status == 401 || *status == 407) && prompt && prompt->ask) {
    if (!prompt->ask(prompt->ctx, user, 64, password, 64)) return true;
    // The refusal's own body has already been stored and would otherwise stand in front of the
    // real one.
    if (!restart_body(t)) return false;
    if (get_once(h, url, user, password, t, status) != CURLE_OK) return false;
  }
  return true;
}

// Tries the file with its normal reader on a scratch object, so a bad body never reaches the data
// in use.
bool accepted(body_kind kind, const char* path) {
  auto scratch = std::make_unique<CPredictionData>();
  pred_data_init(scratch.get());
  switch (kind) {
    case body_kind::almanac: return read_almanac_path(scratch.get(), path) == 1;
    case body_kind::geo: return read_geo_almanac_path(scratch.get(), path) == 1;
    case body_kind::config: return read_config_path(scratch.get(), path) == 1;
  }
  return false;
}

int download(const download_settings& s, const sp_files& fs, const std::string& object, const char* local_name,
             bool with_credentials, body_kind kind, const credential_prompt* prompt) {
  if (!s.server[0]) return 0;
  init_curl_once();
  char dest[600], tmp[640];
  files_path(fs, local_name, dest, sizeof dest);
  // The temporary file sits in the same directory as the target, so the rename below stays within
  // one file system and replaces the old file in a single step.
  snprintf(tmp, sizeof tmp, "%s.XXXXXX", dest);
  int fd = mkstemp(tmp);
  if (fd < 0) return 0;
  FILE* out = fdopen(fd, "w+b");
  // The stream would have owned the descriptor; without it the descriptor must be closed here.
  if (!out) {
    close(fd);
    unlink(tmp);
    return 0;
  }
  transfer t;
  t.out = out;
  t.scramble = kind == body_kind::config;
  curl_handle c;
  long status = 0;
  // Left empty, these send no credentials. They are also the buffers that the prompt fills for the
  // retry.
  char user[64] = "", password[64] = "";
  if (with_credentials) {
    snprintf(user, sizeof user, "%s", s.user);
    snprintf(password, sizeof password, "%s", s.password);
  }
  bool sent = c.h && get_with_retry(c.h, base_url(s) + object, user, password, prompt, &t, &status);
  // Closed before the check so that the reader sees the whole file. A failed close can mean lost
  // data and counts as a failed download.
  bool written = fclose(out) == 0;
  if (!sent || !written || status < 200 || status > 299 || !accepted(kind, tmp)) {
    unlink(tmp);
    return 0;
  }
  // mkstemp creates the file for its owner only; this lets other users read it as well.
  chmod(tmp, 0644);
  if (rename(tmp, dest) != 0) {
    unlink(tmp);
    return 0;
  }
  return 1;
}

// Percent-encodes all but the unreserved URL characters, so a space becomes %20 and a slash %2F,
// and the name stays one path segment. The bytes are read as unsigned because isalnum does not
// accept negative values.
std::string escaped(const char* text) {
  std::string out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (isalnum(*p) || *p == '-' || *p == '.' || *p == '_' || *p == '~') {
      out += char(*p);
    } else {
      char b[4];
      snprintf(b, sizeof b, "%%%02X", *p);
      out += b;
    }
  }
  return out;
}

// A line of at most `limit` characters of the text from `at`, without its line end.
std::string line_at(const std::string& text, size_t* at, size_t limit) {
  // `at` moves past the whole line even when the result is cut to `limit`, so the next call starts
  // on the next line. At the end of the text the result is empty.
  size_t end = text.find('\n', *at);
  std::string line = text.substr(*at, (end == std::string::npos ? text.size() : end) - *at);
  *at = end == std::string::npos ? text.size() : end + 1;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line.substr(0, limit);
}

}  // namespace

namespace {

// Reads the "server=", "user=" and "password=" lines of a settings file over `s`; 0 when missing.
int read_settings_lines(const char* path, download_settings* s) {
  FILE* f = fopen(path, "r");
  if (!f) return 0;
  char line[400];
  while (fgets(line, sizeof line, f)) {
    line[strcspn(line, "\r\n")] = 0;
    // Splits at the first equals sign, so a value may contain more of them.
    char* eq = strchr(line, '=');
    if (!eq) continue;
    *eq = 0;
    const char* value = eq + 1;
    if (strcmp(line, "server") == 0) snprintf(s->server, sizeof s->server, "%s", value);
    if (strcmp(line, "user") == 0) snprintf(s->user, sizeof s->user, "%s", value);
    if (strcmp(line, "password") == 0) snprintf(s->password, sizeof s->password, "%s", value);
  }
  fclose(f);
  return 1;
}

// The directory of the running program, with its trailing slash; empty when unknown.
std::string program_dir() {
  char exe[4096];
  // readlink adds no terminator, hence the byte held back for it.
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return {};
  exe[n] = 0;
  char* slash = strrchr(exe, '/');
  if (!slash) return {};
  slash[1] = 0;
  return exe;
}

}  // namespace

int load_download_defaults(const char* path, download_settings* s) {
  *s = {};
  return read_settings_lines(path, s);
}

void default_download_settings(download_settings* s) {
  // When the directory is unknown this is empty, and the defaults file is looked up in the working
  // directory.
  const std::string dir = program_dir();
  load_download_defaults((dir + DEFAULTS_FILE).c_str(), s);
}

// Defaults go in first and the user's file replaces them line by line; the return value speaks for
// the user's file alone.
int load_download_settings(const char* path, download_settings* s) {
  default_download_settings(s);
  return read_settings_lines(path, s);
}

int save_download_settings(const char* path, const download_settings& s) {
  // Created and kept readable by its owner only: it holds the password.
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return 0;
  // The mode given to open applies only to a file it creates, so an existing one is restricted
  // here, before the password is written.
  if (fchmod(fd, 0600) != 0) {
    close(fd);
    return 0;
  }
  FILE* f = fdopen(fd, "w");
  if (!f) {
    close(fd);
    return 0;
  }
  fprintf(f, "server=%s\nuser=%s\npassword=%s\n", s.server, s.user, s.password);
  // Buffered text may reach the disk only at the close, so its result decides success.
  return fclose(f) == 0 ? 1 : 0;
}

int download_almanac(const download_settings& s, const sp_files& fs, const credential_prompt* prompt) {
  // Sent without the account, though a prompt can still supply one if the server refuses.
  return download(s, fs, "/redir/yuma.txt", "ALMANAC.dat", false, body_kind::almanac, prompt);
}

int download_geo_almanac(const download_settings& s, const sp_files& fs, const credential_prompt* prompt) {
  return download(s, fs, "/almanacdata/GEOAlmanac.ini", "GEOAlmanac.ini", true, body_kind::geo, prompt);
}

int download_config_file(const download_settings& s, const sp_files& fs, const char* config_file,
                         const credential_prompt* prompt) {
  // Checked first because the name becomes part of both the URL and the local path.
  if (!is_config_file_name(config_file)) return 0;
  return download(s, fs, "/almanacdata/" + escaped(config_file), config_file, true, body_kind::config, prompt);
}

int list_config_files(const download_settings& s, const char* in_use, config_entry out[9], int* selected,
                      const credential_prompt* prompt) {
  *selected = 0;
  if (!s.server[0]) return -1;
  init_curl_once();
  curl_handle c;
  if (!c.h) return -1;
  // Credentials given once serve the rest of the list.
  char user[64], password[64];
  // Working copies: the prompt's answers go here and carry over to the later files, while `s`
  // stays unchanged.
  snprintf(user, sizeof user, "%s", s.user);
  snprintf(password, sizeof password, "%s", s.password);
  int n = 0;
  for (int k = 1; k <= 9; ++k) {
    char file[20];
    snprintf(file, sizeof file, "417-P8365-0%d.ini", k);
    std::string body;
    transfer t;
    t.text = &body;
    t.text_limit = 4096;
    long status = 0;
    // A transport failure ends the whole list, whereas a file the server does not have is merely
    // skipped. Entries are packed: if only files 1 and 3 exist, they are entries 0 and 1.
    if (!get_with_retry(c.h, base_url(s) + "/almanacdata/" + escaped(file), user, password, prompt, &t, &status))
      return -1;
    if (status < 200 || status > 299) continue;
    size_t at = 0;
    if (line_at(body, &at, 49) != "[TRAININGTOOL]") continue;
    std::string second = line_at(body, &at, 49);
    char name[64] = "";
    // Skips the key and the equals sign and takes the rest of the line as the name: "Name = Alpha"
    // gives "Alpha". The key needs a space before the equals sign, since %*s reads up to white
    // space; without one the file is left out.
    if (sscanf(second.c_str(), "%*s = %63[^\n]", name) != 1) continue;
    snprintf(out[n].text, sizeof out[n].text, "%s  (%s)", name, file);
    snprintf(out[n].file, sizeof out[n].file, "%s", file);
    if (strcmp(file, in_use) == 0) *selected = n;
    ++n;
  }
  return n;
}
