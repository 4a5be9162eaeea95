/*
 * Rethrows the exception being handled so that its type can pick the text.
 */
#include "core/ErrorText.h"

#include "core/OAHashTable.h"

#include <exception>

std::string CurrentErrorText() {
  try {
    throw;
  } catch (const OAHashTableException &e) {
    return e.what();
  } catch (const std::exception &e) {
    return e.what();
  } catch (...) {
  }
  return {};
}
