/*
 * Defines the tray service's destructor out of line, with default behaviour.
 */
#include "app/tray_service.h"

TrayService::~TrayService() = default;
