// Marks a function as part of the library's exported interface. Which names
// reach the dynamic symbol table is decided by exports/exports.list through
// the generated version script; this only lifts the hidden default.
#pragma once

#define ANALYSIS_EXPORT extern "C" __attribute__((visibility("default")))
