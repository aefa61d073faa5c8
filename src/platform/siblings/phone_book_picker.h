#pragma once

struct HostContext;
class CPermissionTable;

// The suite's phone book picker: shows the 200 entries of the phone book and
// gives the index (0-199) of the one the user chose, or -1 when the user
// cancelled. numbersFlag asks for an entry's number, textsFlag for its
// e-mail text; the caller reads the chosen entry itself. Our stand-in keeps
// no file of its own.
int OrlavineDLLDisplayPhonebook(const HostContext* context, const CPermissionTable* permissions, int numbersFlag,
                                int textsFlag);
