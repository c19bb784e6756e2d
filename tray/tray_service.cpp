/*
 * Defines the notification area interface's destructor outside its header.
 */
#include "tray/tray_service.h"

TrayService::~TrayService() = default;
