// A slow file system for the benchmark: a read-only passthrough of a host
// folder that waits a set time in every call, as a network file system
// (NFS, SMB, sshfs) costs a round trip for every lookup, stat and directory
// read. The kernel caches nothing of it (no attribute, entry or negative
// caching), so every run pays every call; calls run on several threads at
// once, as a network server answers several requests at a time.
//
// Usage: slowfs SOURCE MOUNTPOINT MICROSECONDS [FUSE options]
//   e.g. slowfs /tmp/qvel-bench/tree /tmp/slow 500 -f   (stop: fusermount3 -u)
#define FUSE_USE_VERSION 31
#define _GNU_SOURCE

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static int source_fd = -1;
static long delay_us = 0;

static void wait_a_call(void) {
  if (delay_us <= 0) return;
  struct timespec t = {delay_us / 1000000, (delay_us % 1000000) * 1000};
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

// The path relative to the source folder ("." for its root).
static const char* relative(const char* path) {
  while (*path == '/') ++path;
  return *path ? path : ".";
}

static void* slow_init(struct fuse_conn_info* conn, struct fuse_config* cfg) {
  (void)conn;
  cfg->attr_timeout = 0;
  cfg->entry_timeout = 0;
  cfg->negative_timeout = 0;
  cfg->use_ino = 1;
  return NULL;
}

static int slow_getattr(const char* path, struct stat* st, struct fuse_file_info* fi) {
  (void)fi;
  wait_a_call();
  return fstatat(source_fd, relative(path), st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : -errno;
}

static int slow_readlink(const char* path, char* buffer, size_t size) {
  wait_a_call();
  const ssize_t n = readlinkat(source_fd, relative(path), buffer, size - 1);
  if (n < 0) return -errno;
  buffer[n] = 0;
  return 0;
}

static int slow_opendir(const char* path, struct fuse_file_info* fi) {
  wait_a_call();
  const int fd = openat(source_fd, relative(path), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return -errno;
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return -errno;
  }
  fi->fh = (uint64_t)(uintptr_t)dir;
  return 0;
}

// The whole folder in one call; each entry's type comes with its name.
static int slow_readdir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t offset,
                        struct fuse_file_info* fi, enum fuse_readdir_flags flags) {
  (void)path;
  (void)offset;
  (void)flags;
  wait_a_call();
  DIR* dir = (DIR*)(uintptr_t)fi->fh;
  rewinddir(dir);
  for (struct dirent* d; (d = readdir(dir)) != NULL;) {
    struct stat st;
    memset(&st, 0, sizeof st);
    st.st_ino = d->d_ino;
    st.st_mode = (mode_t)(DTTOIF(d->d_type));
    if (fill(buffer, d->d_name, &st, 0, 0)) break;
  }
  return 0;
}

static int slow_releasedir(const char* path, struct fuse_file_info* fi) {
  (void)path;
  closedir((DIR*)(uintptr_t)fi->fh);
  return 0;
}

static int slow_open(const char* path, struct fuse_file_info* fi) {
  wait_a_call();
  if ((fi->flags & O_ACCMODE) != O_RDONLY) return -EROFS;
  const int fd = openat(source_fd, relative(path), O_RDONLY);
  if (fd < 0) return -errno;
  fi->fh = (uint64_t)fd;
  return 0;
}

static int slow_read(const char* path, char* buffer, size_t size, off_t offset, struct fuse_file_info* fi) {
  (void)path;
  wait_a_call();
  const ssize_t n = pread((int)fi->fh, buffer, size, offset);
  return n < 0 ? -errno : (int)n;
}

static int slow_release(const char* path, struct fuse_file_info* fi) {
  (void)path;
  close((int)fi->fh);
  return 0;
}

static int slow_statfs(const char* path, struct statvfs* st) {
  (void)path;
  wait_a_call();
  return fstatvfs(source_fd, st) == 0 ? 0 : -errno;
}

static int slow_getxattr(const char* path, const char* name, char* value, size_t size) {
  (void)path;
  (void)name;
  (void)value;
  (void)size;
  wait_a_call();
  return -ENODATA;
}

static const struct fuse_operations operations = {
    .init = slow_init,
    .getattr = slow_getattr,
    .readlink = slow_readlink,
    .opendir = slow_opendir,
    .readdir = slow_readdir,
    .releasedir = slow_releasedir,
    .open = slow_open,
    .read = slow_read,
    .release = slow_release,
    .statfs = slow_statfs,
    .getxattr = slow_getxattr,
};

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: %s SOURCE MOUNTPOINT MICROSECONDS [FUSE options]\n", argv[0]);
    return 2;
  }
  source_fd = open(argv[1], O_RDONLY | O_DIRECTORY);
  if (source_fd < 0) {
    perror(argv[1]);
    return 1;
  }
  char* end = NULL;
  delay_us = strtol(argv[3], &end, 10);
  if (!end || *end || delay_us < 0) {
    fprintf(stderr, "not a number of microseconds: %s\n", argv[3]);
    return 2;
  }
  // FUSE sees: program MOUNTPOINT -o ro,default_permissions [the rest].
  char* args[64];
  int n = 0;
  args[n++] = argv[0];
  args[n++] = argv[2];
  args[n++] = "-o";
  args[n++] = "ro,default_permissions";
  for (int i = 4; i < argc && n < 63; ++i) args[n++] = argv[i];
  args[n] = NULL;
  return fuse_main(n, args, &operations, NULL);
}
