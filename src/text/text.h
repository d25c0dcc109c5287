#pragma once

// Text as the program reads and writes it: UTF-8 throughout, UTF-16 where Windows wants it, and
// paths as UTF-8. Players edit settings and save files by hand and programs hand over what they
// like, so every reader here accepts any bytes and never fails louder than returning nothing.
// This room includes nothing of the others.

#include "text/ascii.h"
#include "text/nul_bytes.h"
#include "text/numbers.h"
#include "text/split.h"
#include "text/utf16.h"
#include "text/utf8.h"
#include "text/utf8_path.h"
#include "text/white_space.h"
