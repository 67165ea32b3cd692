// The image type table, the signature table that recognises a type from a
// file's leading bytes, and the indentation texts of trace output.
#include <vantix/image_types.h>

#include "vantix/diag/entry.hpp"

namespace {

// The start-of-image marker, the two TIFF headers, the RAF header text, the
// MRW block tag, the CIFF header in both byte orders with its heap signature
// "HEAPCCDR", the first line of a PostScript EPS 3.0 file, the DOS EPS header.
constexpr unsigned char jpeg_signature[] = {0xFF, 0xD8};
constexpr unsigned char tiff_mm_signature[] = {0x4D, 0x4D, 0x00, 0x2A};
constexpr unsigned char tiff_ii_signature[] = {0x49, 0x49, 0x2A, 0x00};
constexpr unsigned char raf_signature[] = "FUJIFILMCCD-RAW";
constexpr unsigned char mrw_signature[] = {0x00, 0x4D, 0x52, 0x4D};
constexpr unsigned char crw_mm_signature[] = {0x4D, 0x4D, 0x00, 0x10, 0x00, 0x00, 0x48,
                                              0x45, 0x41, 0x50, 0x43, 0x43, 0x44, 0x52};
constexpr unsigned char crw_ii_signature[] = {0x49, 0x49, 0x1A, 0x00, 0x00, 0x00, 0x48,
                                              0x45, 0x41, 0x50, 0x43, 0x43, 0x44, 0x52};
constexpr unsigned char eps_signature[] = "%!PS-Adobe-3.0 EPSF-3.0";
constexpr unsigned char eps_dos_signature[] = {0xC5, 0xD0, 0xD3, 0xC6};

// Text signatures are compared without their terminator.
static_assert(sizeof raf_signature - 1 == 15);
static_assert(sizeof eps_signature - 1 == 23);

} // namespace

extern "C" VX_EXPORTED const image_type_info image_type_table[9] = {
    {"Fujifilm .RAF", 86, 0, 0, 0, 0, 0}, {"Minolta .MRW", 0, 4, 0, 1, 0, 0},
    {"JPEG", 0, 0, 1, 1, 1, 0},           {"TIFF", 0, 0, 1, 0, 0, 0},
    {"Wave Audio", 0, 0, 0, 0, 0, 0},     {"Canon .CRW", 0, 0, 0, 0, 0, 0},
    {"EPSF-3.0", 0, 0, 0, 0, 0, 1},       {"EPS DOS", 0, 0, 0, 0, 0, 1},
    {"Unknown", 0, 0, 0, 0, 0, 0},
};

extern "C" VX_EXPORTED const image_signature image_signature_table[9] = {
    {"JPEG", jpeg_signature, sizeof jpeg_signature, IFT_JPEG, 1},
    {"TIFF-MM", tiff_mm_signature, sizeof tiff_mm_signature, IFT_TIFF, 1},
    {"TIFF-II", tiff_ii_signature, sizeof tiff_ii_signature, IFT_TIFF, 0},
    {"Fujifilm .RAF", raf_signature, sizeof raf_signature - 1, IFT_RAF, 1},
    {"Minolta .MRW", mrw_signature, sizeof mrw_signature, IFT_MRW, 1},
    {"CRW-MM", crw_mm_signature, sizeof crw_mm_signature, IFT_CRW, 1},
    {"CRW-II", crw_ii_signature, sizeof crw_ii_signature, IFT_CRW, 0},
    {"EPSF-3.0", eps_signature, sizeof eps_signature - 1, IFT_EPS, 0},
    {"EPS DOS", eps_dos_signature, sizeof eps_dos_signature, IFT_EPS_DOS, 0},
};

// Level n is 3 * n spaces.
extern "C" VX_EXPORTED const char *const indent_levels[8] = {
    "",
    "   ",
    "      ",
    "         ",
    "            ",
    "               ",
    "                  ",
    "                     ",
};
