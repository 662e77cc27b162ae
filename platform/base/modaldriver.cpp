/*
 * Keeps the one driver of modal windows in a function-local static; readers get their own copy.
 */
#include "platform/base/modaldriver.h"

namespace ui {

namespace {
ModalWindowDriver &driver()
{
    static ModalWindowDriver instance;
    return instance;
}
} // namespace

void setModalWindowDriver(ModalWindowDriver newDriver)
{
    driver() = std::move(newDriver);
}
ModalWindowDriver modalWindowDriver()
{
    return driver();
}

} // namespace ui
