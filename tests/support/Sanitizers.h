#pragma once
// Whether the tests run under AddressSanitizer (the build ./test.sh makes): there the long
// differential tests take smaller cases, as the sanitizers make every step many times slower.

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kUnderSanitizers = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kUnderSanitizers = true;
#else
inline constexpr bool kUnderSanitizers = false;
#endif
#else
inline constexpr bool kUnderSanitizers = false;
#endif
