#pragma once

#include <string>

class CWordTable;

// The word table of the export call that runs now (the call frame sets it);
// null outside calls.
CWordTable* GetWordTable();
void SetWordTable(CWordTable* words);

// Text number n of the current word table; empty without a table or text.
std::string WordText(int number);
