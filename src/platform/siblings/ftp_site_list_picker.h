#pragma once

struct HostContext;
class CPermissionTable;

// The suite's FTP site list picker: shows the 20 places of the site list and
// gives the index (0-19) of the one the user chose, or -1 when the user
// cancelled. Our stand-in keeps no file of its own.
int OrlavineDLLDisplayFTPList(const HostContext* context, const CPermissionTable* permissions);
