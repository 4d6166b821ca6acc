#pragma once

// Reading typed values off the front of a fuzzer's input.

#include <cstddef>
#include <cstdint>
#include <cstring>

// The next sizeof(T) bytes as a T, taken off the input; `otherwise` once
// the input has run short, so that every input, however short, makes a case.
template <class T>
T Take(const std::uint8_t*& data, std::size_t& size, T otherwise = T{}) {
  T value = otherwise;
  if (size >= sizeof value) {
    std::memcpy(&value, data, sizeof value);
    data += sizeof value;
    size -= sizeof value;
  }
  return value;
}
