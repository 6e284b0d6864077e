/*
 * Holds the two digits of each number n from 0 to 99 at 2n and 2n + 1: 42 is at 84 and 85.
 */
#include "project/values/DecimalText.h"

namespace KPN {
namespace Utility {
namespace detail {

const char kDigitPairs[201] =
    "00010203040506070809"
    "10111213141516171819"
    "20212223242526272829"
    "30313233343536373839"
    "40414243444546474849"
    "50515253545556575859"
    "60616263646566676869"
    "70717273747576777879"
    "80818283848586878889"
    "90919293949596979899";

}  // namespace detail
}  // namespace Utility
}  // namespace KPN
