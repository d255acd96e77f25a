#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

// Each target's entry point; the replay test compiles every target under its own name.
#ifndef ORVEX_FUZZ_ENTRY
#define ORVEX_FUZZ_ENTRY LLVMFuzzerTestOneInput
#endif

namespace orvex::fuzz {

// A broken rule stops the run at once, so that the fuzzer keeps the input that broke it.
[[noreturn]] inline void broken(const std::string& rule) {
    std::fprintf(stderr, "broken rule: %s\n", rule.c_str());
    std::abort();
}

} // namespace orvex::fuzz

// The rule's text is built only when it is broken: checks run millions of times.
#define FUZZ_REQUIRE(ok, rule) ((ok) ? void() : ::orvex::fuzz::broken(rule))
