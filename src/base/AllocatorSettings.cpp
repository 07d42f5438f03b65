// Linked into each program that uses jemalloc; the allocator reads this at its first call.
//
// Fresh memory costs a trap into the kernel for every 4 KB page the first time it is touched,
// and on virtual machines each trap is slow: reading a large drawing and drawing its page spent
// a quarter of their time there. Pages of 2 MB take one trap where 4 KB pages take 512. The
// user's own MALLOC_CONF still has the last word.
extern "C" {
extern const char *malloc_conf;
const char *malloc_conf = "thp:always,metadata_thp:always";
}
