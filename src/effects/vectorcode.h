#pragma once
// Vector code in the effects library (internal), one way throughout: plain C++ loops written so
// that the compiler turns them into vector code. The vector path is built for the processor
// family's baseline and, on x86-64 with GCC, cloned for AVX2 and AVX-512 registers, the clone the
// processor has taken when the program loads. Beside it stands a plain path: the same loop built
// for the baseline alone (below), or, for the wrap sampler, the one-pixel-at-a-time steps it
// stands for. Both give the same bytes (no fused multiply-add: every step rounds as written), and
// the tests compare them. Built with -DQUORBEL_PORTABLE=ON there are no clones: no
// processor-specific code.
//
//   [[gnu::always_inline]] inline void stepsOfX(...) { the loop }
//   QUORBEL_VECTOR_CLONES void xVector(...) { stepsOfX(...); }
//   void xPlain(...) { stepsOfX(...); }
//   ... detail::UseVectorCode() ? xVector(...) : xPlain(...)
//
// Not under the thread checker, whose runtime is not up yet when a clone is chosen at load time.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(__SANITIZE_THREAD__) && !defined(QUORBEL_PORTABLE)
#define QUORBEL_VECTOR_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define QUORBEL_VECTOR_CLONES
#endif

namespace effects::detail {

// Whether the vector paths run (the default) or the plain ones; SetVectorCode returns what was set
// before (the tests compare the two paths' bytes).
bool UseVectorCode();
bool SetVectorCode(bool on);

} // namespace effects::detail
