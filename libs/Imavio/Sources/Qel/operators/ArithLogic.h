// ImgOper: pixel-by-pixel arithmetic and logic, by the codes of ARITH_LOGIC_OPERATIONS.
//
// a is the first operand and b the second, in the order of the arguments. Colour pixels are worked
// component by component; where a gray image meets a colour one, its value stands for each component.
// Results of tests are all ones or 0. The destination may be one of the operands.
//
// Each entry first refuses the codes that its shape does not offer (1003), then checks its operands (1400
// without pixel memory, 1403 for another size than the destination), and last reports a code that it lets
// through but does not compute (32767). A failure leaves the destination as it was and is traced under the
// entry's name.
#pragma once

#include "core/ROI.h"
#include "operators/ArithLogicOperations.h"

// One operand: 0 copies, 1 inverts; the colour form also takes 34, which copies the non-black pixels.
void ImgOper(ARITH_LOGIC_OPERATIONS operation, const ZROI<ZBW8>* source, ZROI<ZBW8>* destination);
void ImgOper(ARITH_LOGIC_OPERATIONS operation, const ZROI<ZC24>* source, ZROI<ZC24>* destination);
void ImgOper(ARITH_LOGIC_OPERATIONS operation, const ZROI<ZBW16>* source, ZROI<ZBW16>* destination);
/// 0 gives the gray to all three components, 1 its complement, 34 paints the thread's overlay colour where
/// the gray is not 0.
void ImgOper(ARITH_LOGIC_OPERATIONS operation, const ZROI<ZBW8>* source, ZROI<ZC24>* destination);
void ImgCopy(ZBW8 value, ZROI<ZBW8>* destination);

// A constant alone: only 0, which fills the destination.
void ImgOper(ARITH_LOGIC_OPERATIONS operation, ZBW8 constant, ZROI<ZBW8>* destination);
void ImgOper(ARITH_LOGIC_OPERATIONS operation, ZC24 constant, ZROI<ZC24>* destination);
void ImgOper(ARITH_LOGIC_OPERATIONS operation, ZBW16 constant, ZROI<ZBW16>* destination);

// An image and a constant: 2 to 15, 19 to 28 and 33. The shifts 7 and 8 take the count modulo 32.
void ImgOper(ARITH_LOGIC_OPERATIONS operation, const ZROI<ZBW8>* a, ZBW8 b, ZROI<ZBW8>* destination);
void ImgOper(ARITH_LOGIC_OPERATIONS operation, const ZROI<ZC24>* a, ZC24 b, ZROI<ZC24>* destination);
void ImgOper(ARITH_LOGIC_OPERATIONS operation, const ZROI<ZBW16>* a, ZBW16 b, ZROI<ZBW16>* destination);

// A constant and an image: 2 to 6, 9 to 15, 19, 20, 23 to 28 and 33.
void ImgOper(ARITH_LOGIC_OPERATIONS operation, ZBW8 a, const ZROI<ZBW8>* b, ZROI<ZBW8>* destination);
void ImgOper(ARITH_LOGIC_OPERATIONS operation, ZC24 a, const ZROI<ZC24>* b, ZROI<ZC24>* destination);
void ImgOper(ARITH_LOGIC_OPERATIONS operation, ZBW16 a, const ZROI<ZBW16>* b, ZROI<ZBW16>* destination);

// Two images: 2 to 6, 9 to 28 and 33. The colour shapes also take 34, the overlay: where b is not black the
// destination takes b, else a; a gray b is a mask that paints the thread's overlay colour.
void ImgOper(ARITH_LOGIC_OPERATIONS operation, const ZROI<ZBW8>* a, const ZROI<ZBW8>* b,
             ZROI<ZBW8>* destination);
void ImgOper(ARITH_LOGIC_OPERATIONS operation, const ZROI<ZC24>* a, const ZROI<ZC24>* b,
             ZROI<ZC24>* destination);
void ImgOper(ARITH_LOGIC_OPERATIONS operation, const ZROI<ZBW16>* a, const ZROI<ZBW16>* b,
             ZROI<ZBW16>* destination);
void ImgOper(ARITH_LOGIC_OPERATIONS operation, const ZROI<ZBW8>* a, const ZROI<ZC24>* b,
             ZROI<ZC24>* destination);
void ImgOper(ARITH_LOGIC_OPERATIONS operation, const ZROI<ZC24>* a, const ZROI<ZBW8>* b,
             ZROI<ZC24>* destination);
/// Only 34.
void ImgOper(ARITH_LOGIC_OPERATIONS operation, const ZROI<ZBW8>* a, const ZROI<ZBW8>* mask,
             ZROI<ZC24>* destination);

/// The older two-image form: 2 to 6, 9, 13 to 15, 19 and 20, refused only after the operands are checked.
/// A zero divisor gives 255 for 5 and 6 alike; the pass goes on, and then reports 1412. Answers the code.
short ImgOper123(ARITH_LOGIC_OPERATIONS operation, const ZROI<ZBW8>* a, const ZROI<ZBW8>* b,
                 ZROI<ZBW8>* destination);
/// Maps the image through a table of `operation` with the constant: 0 to 9, 13 to 15, 19, 20, 22 and 35,
/// which gives the constant everywhere. 22 keeps 0 and gives every other level the constant. A shift by more
/// than 8 is the same as 22 with 255 (left) or 35 with 0 (right); 5 and 6 refuse the constant 0 (1411).
/// Answers the code.
short ImgOper1c2_Lut(short operation, const ZROI<ZBW8>* source, unsigned char constant,
                     ZROI<ZBW8>* destination);

/// The colour that overlays paint on the calling thread; red until it sets another.
void ImgSetOverlayColor(ZC24 color);
ZC24 ImgGetOverlayColor();

// Not available for bilevel images: each throws error 1037, and leaves the thread's error code alone.
void ImgCopy(ZBW1 value, ZROI<ZBW1>* destination);
void ImgCopyAligned(ZBW1 value, ZROI<ZBW1>* destination);
void ImgCopy(const ZROI<ZBW1>* source, ZROI<ZBW1>* destination);
void ImgCopyAligned(const ZROI<ZBW1>* source, ZROI<ZBW1>* destination);
void ImgOper(ARITH_LOGIC_OPERATIONS operation, ZBW1 constant, ZROI<ZBW1>* destination);
void ImgOperAligned(ARITH_LOGIC_OPERATIONS operation, ZBW1 constant, ZROI<ZBW1>* destination);
void ImgOper(ARITH_LOGIC_OPERATIONS operation, const ZROI<ZBW1>* source, ZROI<ZBW1>* destination);
void ImgOperAligned(ARITH_LOGIC_OPERATIONS operation, const ZROI<ZBW1>* source, ZROI<ZBW1>* destination);
void ImgOperAligned(ARITH_LOGIC_OPERATIONS operation, const ZROI<ZBW1>* a, const ZROI<ZBW1>* b,
                    ZROI<ZBW1>* destination);
