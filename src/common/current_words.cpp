/*
 * Holds the one process-wide pointer to the current word table; WordText turns a missing table or
 * a null text into an empty string.
 */
#include "common/current_words.h"

#include "common/word_table.h"

namespace {
CWordTable* g_words = nullptr;
}

CWordTable* GetWordTable() { return g_words; }
void SetWordTable(CWordTable* words) { g_words = words; }

std::string WordText(int number) {
  if (!g_words) return {};
  const char* t = g_words->GetText(number);
  return t ? std::string(t) : std::string();
}
