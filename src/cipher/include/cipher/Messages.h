// The texts the cipher raises: English, as they always were, and ASCII, so
// they are kept as the narrow strings the cipher's Exception carries.
#pragma once

namespace msg::cipher {

// A text that ends in NUL cannot come back whole: the padding is NUL bytes.
constexpr char kLastCharNul[] = "Error: the last char is NULL char.";
// A stored value with a character that is no hexadecimal digit.
constexpr char kNotHex[] = "Error: not a Hex String";

}  // namespace msg::cipher
