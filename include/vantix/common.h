/* Names shared by the other headers: the byte-order flag and the mark on
 * results a caller must not drop. */
#ifndef VANTIX_COMMON_H
#define VANTIX_COMMON_H

/* Values of a byte_order_mm flag: "MM" data stores the most significant byte
 * first (big-endian), "II" data the least significant byte first. Any nonzero
 * flag reads as MM. */
enum vantix_byte_order { VX_BYTE_ORDER_II = 0, VX_BYTE_ORDER_MM = 1 };

/* Marks a function whose result tells whether its outputs are usable: ignoring
 * it draws a compiler warning. */
#if defined(__GNUC__) || defined(__clang__)
#define VX_NODISCARD __attribute__((warn_unused_result))
#else
#define VX_NODISCARD
#endif

#endif
