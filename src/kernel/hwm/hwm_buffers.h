// Block buffers of file pages: a 4096-byte page of a file divided into buffers of the file
// system's block size, each mapped to a block of a device. Reads whole pages, prepares and
// commits partial writes, writes whole pages, extends files with zeros, and reads single
// device blocks for a file system's own structures.
#pragma once
#include <cstdint>

#include "hwm_blk_dev.h"

// Maps file block `block` of an inode onto a device block (create: allocate one when missing).
typedef int32_t (*hwm_get_block_fn)(fil_inode_obj* i, uint32_t block, hwm_buf_head* bh, uint32_t create);

// Block-size bits of an inode's buffers: a device node's own sector size, else its file system's.
uint32_t hwm_buffers_bits(const fil_inode_obj* i);

int32_t hwm_buffers_create(uint32_t size, mem_page* pg);
void hwm_buffers_free_page(mem_page* pg);
// Frees the page's buffers (dirty ones are dropped unwritten) without touching the page's
// references; the caller drops the reference that the buffers held.
void hwm_buffers_detach(mem_page* pg);
// True when every buffer of the page is clean, unlocked and unused.
bool hwm_buffers_idle(const mem_page* pg);
void hwm_buffers_release(hwm_buf_head* bh);
void hwm_buffers_truncate(mem_page* pg, uint32_t offset);
int32_t hwm_buffers_commit(fil_file* f, mem_page* pg, uint32_t from, uint32_t to);
int32_t hwm_buffers_commit_size(fil_file* f, mem_page* pg, uint32_t from, uint32_t to);
int32_t hwm_buffers_read_page(fil_file* f, mem_page* pg, hwm_get_block_fn get_block);
int32_t hwm_buffers_prepare(fil_file* f, mem_page* pg, uint32_t from, uint32_t to, hwm_get_block_fn get_block);
int32_t hwm_buffers_write_page(mem_page* pg, hwm_get_block_fn get_block);
int32_t hwm_buffers_write_file_page(mem_page* pg, hwm_get_block_fn get_block);
int32_t hwm_buffers_expand(fil_file* f, mem_page* pg, uint32_t from, uint32_t to, hwm_get_block_fn get_block,
                           uint64_t* allocated);
int32_t hwm_buffers_sync_dev(uint16_t devno);
// Writes every dirty buffer of an inode's cached pages: 0 or the first error.
int32_t hwm_buffers_sync_mapping(mem_mapping* m);

// ---- single device blocks (a file system's own structures) ----
// Block `block` of size `size` of a device node, read, with a use for the caller; null on a
// read error or when no buffer can be had.
hwm_buf_head* hwm_bread(fil_inode_obj* dev, uint32_t block, uint32_t size);
// The same block without reading it (for a block about to be overwritten whole).
hwm_buf_head* hwm_bgetblk(fil_inode_obj* dev, uint32_t block, uint32_t size);
void hwm_brelse(hwm_buf_head* bh);
// A device block taken over by file data: its cached copy, if any, is dropped unwritten.
void hwm_bforget(fil_inode_obj* dev, uint32_t block, uint32_t size);
