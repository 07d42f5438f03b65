// Linked into each program that uses jemalloc; the allocator reads this at its first call.
//
// Fresh memory costs a trap into the kernel for every 4 KB page the first time it is touched,
// and on virtual machines each trap is slow: reading a large drawing and drawing its page spent
// a quarter of their time there. Pages of 2 MB take one trap where 4 KB pages take 512.
//
// Memory freed is kept for the next use rather than handed back to the system over the
// following seconds: what a redraw frees, the next redraw allocates again, and handing it back
// in between made every redraw touch fresh memory (a redraw after moving one object of 10 000
// took half as long again). The program stays at its high-water mark, as it would with the C
// library's allocator. The user's own MALLOC_CONF still has the last word.
extern "C" {
extern const char *malloc_conf;
const char *malloc_conf = "thp:always,metadata_thp:always,dirty_decay_ms:-1";
}
