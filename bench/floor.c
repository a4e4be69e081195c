/* The floor of the benchmark: the least work any lister must do. It reads
 * a directory and stats every entry (with -r, every directory below it,
 * never through a symbolic link) and prints only the totals. */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static unsigned long long entries;
static unsigned long long bytes;

static void scan(int parent, const char* name, int recursive) {
  const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
  if (fd < 0) return;
  DIR* dir = fdopendir(fd);
  if (dir == NULL) {
    close(fd);
    return;
  }
  struct dirent* entry;
  while ((entry = readdir(dir)) != NULL) {
    if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
    struct stat st;
    if (fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    ++entries;
    bytes += (unsigned long long)st.st_size;
    if (recursive && S_ISDIR(st.st_mode)) scan(fd, entry->d_name, recursive);
  }
  closedir(dir);
}

int main(int argc, char** argv) {
  int recursive = 0;
  int arg = 1;
  if (arg < argc && strcmp(argv[arg], "-r") == 0) {
    recursive = 1;
    ++arg;
  }
  scan(AT_FDCWD, arg < argc ? argv[arg] : ".", recursive);
  printf("%llu entries, %llu bytes\n", entries, bytes);
  return 0;
}
