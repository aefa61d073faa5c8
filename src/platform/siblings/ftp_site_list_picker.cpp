/*
 * Lets the user pick one of 20 FTP site slots by index.
 */
#include "platform/siblings/ftp_site_list_picker.h"

#include "platform/siblings/index_picker.h"

int OrlavineDLLDisplayFTPList(const HostContext*, const CPermissionTable*) {
  return siblings::PickIndex("FTP sites", "Site", 20);
}
