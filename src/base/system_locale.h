#pragma once
// The user's locale as the C library knows it, read without a toolkit: the command-line tool's
// plain runs take their decimal separator from here, so that they need no more than the C++
// runtime.

namespace torqvista {

// The decimal separator of the locale the environment names for numbers (LC_ALL, LC_NUMERIC,
// LANG, in that order); "." when that locale is not installed or its separator is not one ASCII
// character.
char SystemDecimalSeparator();

}  // namespace torqvista
