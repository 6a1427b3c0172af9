#pragma once
// Small stand-ins for C++ library parts that the web build's library (libc++
// 13) lacks, used by every build so both read numbers and bits alike.
#include <charconv>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <type_traits>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
#include <cerrno>
#include <cstdlib>
#include <string>
#endif

namespace engine {

/// std::bit_cast: the same bits seen as another type of the same size.
template <class To, class From>
To BitCast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

/// std::from_chars for a double in the general format: no leading blank or
/// '+', no hexadecimal prefix; `out` is left alone when nothing or an
/// out-of-range number was read.
inline std::from_chars_result DoubleFromChars(const char* first, const char* last, double& out) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
  const std::string text(first, last);
  const char* s = text.c_str();
  const char* digits = s + (*s == '-' ? 1 : 0);
  if (*digits == ' ' || *digits == '\t' || *digits == '\n' || *digits == '\r' || *digits == '\f' || *digits == '\v' ||
      *digits == '+' || *s == ' ' || *s == '\t' || *s == '\n' || *s == '\r' || *s == '\f' || *s == '\v' || *s == '+')
    return {first, std::errc::invalid_argument};
  if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    // The general format reads the "0" and stops at the 'x'.
    out = *s == '-' ? -0.0 : 0.0;
    return {first + (digits - s) + 1, std::errc()};
  }
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(s, &end);
  if (end == s) return {first, std::errc::invalid_argument};
  const char* ptr = first + (end - s);
  if (errno == ERANGE) return {ptr, std::errc::result_out_of_range};
  out = v;
  return {ptr, std::errc()};
#else
  return std::from_chars(first, last, out);
#endif
}

}  // namespace engine
