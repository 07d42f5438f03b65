#pragma once

namespace render {

#if defined(__x86_64__)
// Whether the processor running us has AVX2. The build targets plain x86-64, so the pixel loops
// that gain from wider registers are compiled for AVX2 on their own and chosen at run time.
inline bool hasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

} // namespace render
