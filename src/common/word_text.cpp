/*
 * Looks up a numbered text in the current word table, giving empty text when no table is set.
 */
#include "common/word_text.h"

#include "common/word_table.h"

std::string WordText(int number) {
  const CWordTable* words = GetWordTable();
  if (!words) return {};
  const char* t = words->GetText(number);
  return t ? std::string(t) : std::string();
}
