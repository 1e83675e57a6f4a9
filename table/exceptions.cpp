#include <utility>

#include "table/table.h"

Exception::Exception(std::string message) : message_(std::move(message)) {}
