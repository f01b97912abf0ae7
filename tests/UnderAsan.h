#pragma once
// ORVALIS_UNDER_ASAN: 1 when the program is built with AddressSanitizer,
// whose own bookkeeping changes what address space and memory figures say.
#if defined(__SANITIZE_ADDRESS__)
#define ORVALIS_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVALIS_UNDER_ASAN 1
#endif
#endif
#ifndef ORVALIS_UNDER_ASAN
#define ORVALIS_UNDER_ASAN 0
#endif
