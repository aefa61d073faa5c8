/*
 * Lets the user pick one of 200 phone book entries by index; the flags are ignored.
 */
#include "platform/siblings/phone_book_picker.h"

#include "platform/siblings/index_picker.h"

int OrlavineDLLDisplayPhonebook(const HostContext*, const CPermissionTable*, int, int) {
  return siblings::PickIndex("Phone book", "Entry", 200);
}
