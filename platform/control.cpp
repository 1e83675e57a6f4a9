#include "platform/control.h"

TControl::~TControl() { delete widget_.data(); }
