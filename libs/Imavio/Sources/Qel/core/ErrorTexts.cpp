#include "core/Errors.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace {

struct ErrorText {
    std::int32_t code;
    const char* text;
};

constexpr std::int32_t kFirstReservedCode = 40000;
constexpr std::int32_t kLastReservedCode = 42000;

// Applications compare these texts, so their spacing and spelling stay as they are.
// clang-format off
constexpr ErrorText kErrorTexts[] = {
    // Success and information
    {0, "Success"},
    {101, "Too few characters found - Contact Technical Support"},
    {102, "Too many characters found - Contact Technical Support"},
    {103, "Word not found - Contact Technical Support"},
    {106, "Image limits reached"},
    {107, "Invalid ASCII padding - Contact Technical Support"},

    // General
    {1000, "Not a valid descriptor - Contact Technical Support"},
    {1002, "Initialization error - Contact Technical Support"},
    {1003, "Invalid operation - See Reference Manual"},
    {1004, "Invalid depth ( bits per pixel) - Check type compatibility"},
    {1005, "Invalid data type - Check type compatibility"},
    {1006, "Invalid data size - Check type compatibility"},
    {1007, "Parameters out of range - See Reference Manual"},
    {1008, "Constant value too large - See Reference Manual"},
    {1009, "Invalid mode - See Reference Manual"},
    {1010, "End smaller than start - Adjust indices"},
    {1011, "Parameter 1 out of range - See Reference Manual"},
    {1012, "Parameter 2 out of range - See Reference Manual"},
    {1013, "Parameter 3 out of range - See Reference Manual"},
    {1014, "Parameter 4 out of range - See Reference Manual"},
    {1015, "Parameter 5 out of range - See Reference Manual"},
    {1016, "Parameter 6 out of range - See Reference Manual"},
    {1017, "Parameter 7 out of range - See Reference Manual"},
    {1018, "Parameter 8 out of range - See Reference Manual"},
    {1019, "Parameter 9 out of range - See Reference Manual"},
    {1020, "Parameter 10 out of range - See Reference Manual"},
    {1021, "Windows error - Contact Technical Support"},
    {1022, "Invalid planes per pixel - Check image type or file contents"},
    {1023, "1 bit black & white ( BW1) image expected - Check image type or file contents"},
    {1024, "8 bits black & white ( BW8) image expected - Check image type or file contents"},
    {1025, "16 bits black & white ( BW16) image expected - Check image type or file contents"},
    {1026, "32 bits black & white ( BW32) image expected - Check image type or file contents"},
    {1027, "15 bits High Color ( C15) image expected - Check image type or file contents"},
    {1028, "16 bits High Color ( C16) image expected - Check image type or file contents"},
    {1029, "24 bits True Color ( C24) image expected - Check image type or file contents"},
    {1030, "GRADIENT32 image expected - Check image type or file contents"},
    {1031, "Template call needs specialization  - Please contact Technical Support"},
    {1032, "Cannot create Mutex"},
    {1033, "Cannot lock Mutex"},
    {1034, "Cannot unlock Mutex"},
    {1035, "Cannot delete Mutex"},
    {1036, "Timeout reached"},
    {1038, "Function not found"},
    {1050, "Internal error (code: 1050) - Contact Technical Support"},
    {1051, "Division by zero - Check parameters"},
    {1052, "This property is read-only and may not be accessed."},
    {1053, "This is property is undefined and may not be accessed."},

    // Files and archives
    {1100, "File access problems - Check file pathname and device state"},
    {1101, "File not found - Check file pathname"},
    {1102, "File could not be opened - Check file pathname, troubleshoot disk device"},
    {1103, "File error while reading - Check file integrity, troubleshoot disk device"},
    {1104, "File error while writing - Check free disk space, troubleshoot disk device"},
    {1105, "Bad file format - Check file source or contents"},
    {1106, "File could not be closed - Check free disk space, troubleshoot disk device"},
    {1107, "Obsolete file format - Upgrade to newer release"},
    {1108, "Unsupported file format version - Upgrade to newer release"},
    {1109, "Missing or unsupported file extension - Check file name/format match"},
    {1110, "File is read-only - Set to read-write or save under another name"},
    {1111, "The archive does not contain the correct object type - Check your archiving routines please."},
    {1112, "An unexpected error occurred during archive access."},
    {1113, "Attempting to read with a serializer not open for read access."},
    {1114, "Attempting to write with a serializer not open for write access."},
    {1115, "Attempting to overwrite an existing file while not allowed to do so."},
    {1116, "Attempting to use a serializer that is not correctly opened."},

    // Video files
    {1150, "Missing or invalid AVI stream - File must contain video data"},
    {1151, "Unsupported AVI stream type - Contact Technical Support"},
    {1152, "AVI compressor not found - Check available codecs"},
    {1153, "AVI compressor does not support this image format - Check codec documentation"},

    // Image files
    {1200, "Unable to load into an ROI - Unsupported feature"},
    {1201, "Unable to save from an ROI - Unsupported feature"},
    {1202, "Unsupported TIFF format - Convert TIFF file"},
    {1203, "Unsupported BMP format - Convert BMP file"},
    {1204, "Disk image too wide for block - Contact Technical Support"},
    {1205, "Too many bits per pixel - Check type compatibility"},
    {1206, "Unsupported Visilog format - Obsolete feature"},
    {1207, "Unsupported JPEG format - Convert JPEG file"},
    {1208, "Bilevel image expected - Use BW1"},
    {1209, "Gray level image expected - Use BW8"},
    {1210, "Color image expected - Use C24"},
    {1212, "Bilevel format expected - Convert file to black & white"},
    {1213, "Gray level format expected - Convert file to gray shades"},
    {1214, "Color format expected - Convert file to true color"},
    {1215, "Cannot read JPEG file - Troubleshoot disk device"},
    {1216, "Cannot write JPEG file - Troubleshoot disk device"},

    // Memory
    {1301, "Unable to allocate temporary memory - Fix memory leaks or release memory"},
    {1302, "Insufficient memory allocation - Contact Technical Support"},
    {1303, "Unable to allocate memory - Fix memory leaks or release memory"},
    {1304, "Unable to reallocate memory - Fix memory leaks or release memory"},

    // X display
    {1350, "Shared memory segment info error"},
    {1351, "Unable to attach Shared Memory segment to display"},
    {1352, "Unable to create Shared Memory XImage"},
    {1353, "Unable to create XImage"},

    // Images and ROIs
    {1400, "Unable to access image memory - Load or size image"},
    {1401, "ROI too large - Fit ROI to image"},
    {1402, "Not a valid image - Check image contents"},
    {1403, "Images not of the same size - Adjust image size( s)"},
    {1404, "Images not of the same depth ( bits per pixel) - Choose compatible types"},
    {1405, "Origin image too small - Use a larger image"},
    {1406, "Unable to modify ROI - Contact Technical Support"},
    {1407, "Unable to modify parent image origin - Contact Technical Support"},
    {1408, "Unable to modify parent image size - Contact Technical Support"},
    {1409, "Pixels must have finite size - Use nonzero parameters"},
    {1410, "Pixels must have positive size"},
    {1411, "Constant is null - Use nonzero value"},
    {1412, "Null pixel encountered - Avoid division by zero"},
    {1413, "Images may not overlap - Use distinct images"},
    {1414, "ROI out of parent limits - Resize to fit in image"},
    {1415, "ROI already has a parent - Detach ROI first"},
    {1416, "ROI has no parent image - Attach to an image"},
    {1417, "Cannot apply to an image - Apply to a ROI instead"},
    {1418, "Unsupported image type - Check type compatibility"},
    {1419, "Invalid image type - Check type compatibility"},
    {1420, "Unsupported X server depth - Contact Technical Support"},
    {1421, "The hierarchy of ROI has been corrupted (inconsistent parent/daughters relationship) - Contact Technical Support"},
    {1422, "Origin image too big - Use a smaller image"},
    {1423, "First bit index of an aligned ROI must be 0. Use an aligned ROI"},

    // Image sequences
    {1450, "Unsupported image sequence format - See Reference Manual"},
    {1451, "Unsupported image sequence file format - See Reference Manual"},

    // Contours
    {1500, "Pixel outside perimeter - Check pixel value"},
    {1501, "Pixel inside perimeter - Check pixel value"},
    {1502, "Isolated pixel - Check pixel value"},
    {1504, "Maximum pixels in contour reached - Contact Technical Support"},
    {1505, "Not a valid contour - Initialize using a contouring function"},

    // Vectors
    {1601, "Unable to access vector memory - Check proper vector initialization"},
    {1602, "Not a valid vector descriptor - Contact Technical Support"},
    {1603, "Vector type is not histogram - Contact Technical Support"},
    {1604, "Not enough groups in vector - Contact Technical Support"},
    {1605, "Invalid vector data size - Contact Technical Support"},
    {1606, "Invalid vector data type - Contact Technical Support"},
    {1607, "Invalid vector type - Contact Technical Support"},
    {1608, "Result too big to fit in vector - Contact Technical Support"},
    {1609, "Group out of range - Adjust group index"},
    {1610, "Invalid vector use - Contact Technical Support"},
    {1611, "Invalid vector group length - Contact Technical Support"},
    {1612, "Invalid vector number of groups - Contact Technical Support"},
    {1613, "Invalid number of vector elements - Check proper vector initialization"},
    {1614, "Unsupported vector type - Contact Technical Support"},
    {1615, "Vectors not of the same size - Adjust vector sizes"},
    {1616, "Item not in the vector"},

    // Kernels
    {1700, "Unable to access kernel memory - Check proper kernel initialization"},
    {1701, "Not a valid kernel descriptor - Contact Technical Support"},
    {1702, "Invalid kernel - Contact Technical Support"},
    {1703, "Invalid kernel size - Check proper kernel initialization"},
    {1704, "Kernel not allocated - Check proper kernel initialization"},

    // Lists
    {1800, "List already initialized - Check initialization"},
    {1801, "List not initialized - Check initialization"},
    {1802, "Bad list position - Restart list traversal"},
    {1803, "List is empty"},
    {1804, "Top of list - Do not traverse backwards"},
    {1805, "Bottom of list - Do not traverse forwards"},
    {1806, "List error - Contact Technical Support"},

    // Warping and scanning
    {2200, "Warp images too small - Increase image size"},
    {2500, "Scanner error"},

    // Blob analysis
    {3000, "Unable to access coded image memory - Check proper initialization"},
    {3001, "Feature dependency error - Contact Technical Support"},
    {3002, "Object too small for feature - Remove small objects"},
    {3003, "Unknown feature - Check parameters"},
    {3004, "Invalid selection argument - Check parameters"},
    {3005, "Sort list too long - Contact Technical Support"},
    {3006, "Not a valid operation code - Contact Technical Support"},
    {3008, "Too many objects detected - Increase MaxObjects"},
    {3009, "Too many runs detected - Contact Technical Support"},
    {3010, "Time-out reached - Process simpler images"},
    {3011, "Too many runs - Process simpler images"},
    {3012, "Invalid feature - Check parameters"},
    {3013, "Feature not calculated - Call AnalyseObjects method"},
    {3014, "Bad object number - Check parameters"},
    {3015, "No object selected - Blob list is empty"},
    {3016, "Low threshold higher than high threshold - Adjust thresholds"},
    {3017, "Invalid threshold mode - Use appropriate threshold setting method"},

    // Measurement
    {4001, "Measure object must not be a point - Use line or circle measure probe"},

    // Inspection results
    {5000, "Broken object"},
    {5001, "Superfluous object"},
    {5002, "Missing object"},
    {5003, "Object under threshold"},
    {5004, "Object over threshold"},

    // Pattern matching
    {6000, "No pattern learnt - Load from file or train pattern"},
    {6001, "Pattern too large - Use a smaller one"},
    {6002, "Pattern too small - Use a larger one"},
    {6003, "Unsupported scaling mode - See Reference Manual"},
    {6004, "Not an QelMatch file - Check file source"},
    {6005, "Unsupported QelMatch file version - Upgrade to a newer release"},
    {6006, "No image learnt - call LearnImage( ) first, please"},
    {6007, "The number of degrees of freedom must be at least one, and no more than five - Use a value in this range"},

    // Geometric pattern finding
    {6500, "Not enough feature points - Use a more contrasted pattern or reduce the Don't Care mask"},
    {6501, "Not an QelFind file - Check file source"},
    {6502, "Unsupported QelFind file version - Upgrade to a newer release"},
    {6503, "Pattern is too close to image border - Leave a margin around the pattern"},
    {6505, "Incompatible modes (CoarseToFineAnalysisMode and PatternType)"},
    {6506, "No uniform background detected. - Use a bigger uniform region or check the region's uniformity.\n Continuing in ConsistentEdges PatternType mode"},
    {6507, "Angle and Scale allowances can not be used with the current pattern type."},
    {6508, "Impossible to extract the bright or the dark region. Try the LightBalance property or change the pattern type"},
    {6509, "The model is unsuitable for ContrastingRegions pattern type. Try an other pattern type or increase surface of region(s)."},

    // Character recognition
    {7000, "No patterns loaded - Load font file or train"},
    {7001, "No patterns in these classes - Check pattern and text class assignments"},
    {7004, "Character too small - Enlarge to font size"},

    // Text reading
    {8001, "No such N-gram - Contact Technical Support"},
    {8002, "Index is full - Contact Technical Support"},
    {8003, "The word list is full - Contact Technical Support"},
    {8004, "Invalid field type - Contact Technical Support"},
    {8005, "No classifier for a TEXT or NUMBER field - Contact Technical Support"},
    {8006, "Incompatible field types - Contact Technical Support"},

    // Colour
    {9000, "Mismatching color system - Check transform compatibility"},
    {9001, "Color lookup must be initialized - Use initialization method"},
    {9002, "Unsupported color transform - Contact Technical Support"},

    // Matrix codes
    {10008, "Unknown symbol size - Check size initialization"},
    {10009, "Unknown ECC family ( ECC 000/050/080/100/140/200 only) - Contact Technical Support"},
    {10010, "Not enough corners for auto-detection - Point at four corners"},
    {10011, "Too many errors, cannot correct contents - See Reference Manual"},
    {10012, "Could not locate the dot matrix symbol ( no good candidate object) - See Reference Manual"},
    {10013, "Unknown Format ID in ECC 000-140 symbol ( Base 11/27/41/37 and ASCII 7/8 only) - See Reference Manual"},
    {10014, "Invalid CRC after error correction in ECC 000-140 symbol - See Reference Manual"},
    {10015, "Not an QelMatrixCode file - Check file source"},
    {10016, "Unsupported QelMatrixCode file version - Upgrade to newer release"},
    {10017, "Could not locate the dot matrix symbol ( no object of acceptable area) - See Reference Manual"},
    {10018, "Could not locate the dot matrix symbol ( no object of acceptable size) - See Reference Manual"},
    {10019, "Could not locate the dot matrix symbol ( too many candidate objects) - See Reference Manual"},
    {10020, "Could not determine symbol size - Increase image resolution"},
    {10021, "Could not decode symbol - Try to improve image quality"},

    // Bar codes
    {10501, "Could not locate bar code symbol - Improve contrast, avoid clutter"},
    {10503, "Unrecognized signature - Check enabled symbologies"},
    {10504, "Invalid number of bars - Improve bar/space contrast"},
    {10505, "Extra edges found - Improve bar/space contrast or uniformity"},
    {10506, "Incoherent bar/space thickness sequence - Check enabled symbologies"},
    {10507, "Invalid checksum character - Check enabled symbologies"},
    {10508, "Symbology not enabled - Invoke method \"SetSymbologies\""},
    {10509, "No edges found - Adjust location or improve bar/space contrast"},

    // Print verification
    {11001, "Not an QelOCV file - Check file source"},
    {11002, "Unsupported QelOCV file version - Upgrade Imavio"},
    {11003, "Not enough sample images - Use AddToStatistics"},
    {11004, "Not an ZChecker file - Check file source"},
    {11005, "Unsupported ZChecker file version - Upgrade Imavio"},
    {11006, "Text location out of image - Adjust location ranges"},
    {11007, "Not enough samples learnt - Use UpdateStatistics"},
    {11008, "Invalid normalization mode - Check SetNormalize call"},
    {11009, "Image not registered - Use method Register before Learn"},
    {11010, "Invalid learning sequence - Use AVERAGE followed by ABS_DEVIATION, or RMS_DEVIATION, then READY"},

    // Shapes, gauges and calibration
    {12001, "Shape already has a mother - Detach first"},
    {12002, "Mother already has this daughter - Detach daughter first"},
    {12003, "Mother already has daughters - Detach daughters first"},
    {12004, "shape already has this daughter - Detach daughter first"},
    {12005, "Shape already has daughters - Detach daughters first"},
    {12006, "Singular transform"},
    {12007, "No valid point found"},
    {12008, "Not in list attachment mode - Detach daughters first"},
    {12009, "Not in indexed attachment mode - Detach daughters and call SetIndexed first"},
    {12010, "Unsupported shape version - Upgrade Imavio"},
    {12011, "Raw calibration mode - Cannot be used for this operation"},
    {12012, "User calibration mode - Cannot be used for this operation"},
    {12013, "Incompatible calibration modes - Check calibration mode categories"},
    {12014, "Not enough landmarks to calibrate - Add landmarks or check calibration mode categories"},
    {12015, "Unexpected shape type in file - Check target shape against file model root"},
    {12016, "Unsupported model file version - Upgrade Imavio"},
    {12017, "Cannot Attach or Detach World shape - World shapes never have a mother"},
    {12018, "Unexpected World Shape in file - Check target shape against file model root"},
    {12019, "Unexpected Frame Shape in file - Check target shape against file model root"},
    {12020, "Unexpected Point Shape in file - Check target shape against file model root"},
    {12021, "Unexpected Line Shape in file - Check target shape against file model root"},
    {12022, "Unexpected Circle Shape in file - Check target shape against file model root"},
    {12023, "Unexpected Rectangle Shape in file - Check target shape against file model root"},
    {12024, "Unexpected Wedge Shape in file - Check target shape against file model root"},
    {12025, "Unexpected Point Gauge in file - Check target shape against file model root"},
    {12026, "Unexpected Line Gauge in file - Check target shape against file model root"},
    {12027, "Unexpected Circle Gauge in file - Check target shape against file model root"},
    {12028, "Unexpected Rectangle Gauge in file - Check target shape against file model root"},
    {12029, "Unexpected Wedge Gauge in file - Check target shape against file model root"},
    {12030, "Unexpected Find Model in file - Check target shape against file model root"},
    {12031, "Unexpected Bar Code model in file - Check target shape against file model root"},
    {12032, "Unexpected BGA Model in file - Check target shape against file model root"},
    {12033, "Unexpected BGA Component in file - Check target shape against file model root"},
    {12034, "Unexpected BGA Array in file - Check target shape against file model root"},
    {12035, "Unexpected BGA Ball in file - Check target shape against file model root"},
    {12100, "At least one curved edge must be active - Activate r and/or R edges"},
    {12200, "Constraints between the geometric and the tolerance of the wedge are broken"},

    // Ball-grid-array inspection
    {13001, "No component in the BGA model - Add one"},
    {13002, "No such component in the BGA model - Check current index/indices"},
    {13003, "Cannot edit multiple components - Revert to single component"},
    {13004, "Component has no array - Add one"},
    {13005, "No such array on component - Check current index/indices"},
    {13006, "No ball on array - Add"},
    {13007, "No such ball on array - Check current index/indices"},
    {13008, "World calibration failed - Eliminate inspection diagnostics"},
    {13009, "Balls calibration failed - Eliminate inspection diagnostics"},
    {13010, "This obsolete method may not be used with new measure assessment mode - Please see the documentation"},
    {13011, "This obsolete method may not be used with new circularity assessment mode - Please see the documentation"},

    // Acquisition objects
    {14001, "Cannot link the new channel with selected board - Check consistency of the Model, CAM file, board index and topology parameters"},
    {14002, "Cannot link the processor with selected board - Make sure you have a PolyxPlus or PolyxSorra board"},
    {14003, "No Board corresponding to BoardName parameter - Check board name spelling"},
    {14004, "No Board corresponding to BoardIdentifier parameter - Check board type and serial number"},
    {14005, "No Board corresponding to DriverIndex parameter - The system seems to contain less boards than expected"},
    {14006, "No Board corresponding to PciPosition parameter - Check board location"},
    {14007, "Model load has failed - The specified Model is not compatible with this version of the drivers"},
    {14008, "The configuration file ( .cam) load has failed - Check the cam file for any misspelled or invalid parameter"},
    {14009, "Not enough resources to load the processor - Use a PolyxSorra or reduce the number of processor"},
    {14011, "In order to create a new channel - All channels must be stopped"},
    {14012, "The channel could not be activated - Another channel may be using too many resources"},
    {14013, "The channel could not be deactivated - An acquisition may still be pending"},
    {14014, "Please contact technical support - NULL_QTCCHANNEL_POINTER"},
    {14015, "QTCOpen( ) must be called before using any object of the QelTessacq library - Make sure you call QTCOpen( ) once before using any of the QelTessacq objects"},
    {14016, "QTCOpen( ) failure - Check board presence and/or driver installation"},
    {14017, "Cannot apply to an QTCImage - Use an ZImage/ROI object instead"},
    {14018, "Feature not implemented - Contact Technical Support"},
    {14019, "Cannot register Signal handler - Contact Technical Support"},
    {14020, "Cannot register Error handler - Contact Technical Support"},
    {14021, "Model names must be of the form \"PELLIAN_n\" - Adjust Model name"},
    {14026, "Invalid video standard - Use one of CCIR, EIA, PAL, NTSC, SECAM"},
    {14027, "This function is not supported for Pellian boards - Do not use"},
    {14028, "Inconsistent Model for specified board - Check matching between the source descriptor and the selected board"},
    {14029, "QelTessacq image not assigned - Call some AssignSource overload"},
    {14030, "Channel creation wizard failed - Check your Tessacq installation and presence of Tessacq compliant board"},
    {14031, "The QTCImage type does not match the selected source - Adjust the QTCImage type"},

    // Driver status
    {14101, "The system contains no Tessacq compliant board or the drivers are not properly installed - You need to install a board and its drivers"},
    {14102, "The requested parameter does not exist - Check its spelling, identifier or availability for your configuration"},
    {14103, "The communication with the hardware failed"},
    {14104, "Please contact technical support - INTERNAL_ERROR"},
    {14105, "Too many system resources are in use - Try using less memory"},
    {14106, "One or more Tessacq resources cannot be freed because they are still in use - Make sure to delete objects in the right order"},
    {14107, "The requested operation is not supported by the Tessacq system"},
    {14108, "The Tessacq database encountered an error - Make sure the Model file is valid for your configuration or driver version"},
    {14109, "The specified index is not in the bounds of the parameter"},
    {14110, "A Tessacq object could not be found - Check its handle"},
    {14111, "The specified Tessacq handle is not a valid handle for the requested type of objects"},
    {14112, "The specified operation could not complete - Check the camera connection and settings"},
    {14113, "The specified value is not allowed for the parameter"},
    {14114, "The specified value is not in the range allowed by the parameter - Adjust value"},
    {14115, "The current hardware configuration does not allow the requested operation"},
    {14116, "No event is currently available - This is not an error condition"},
    {14118, "An unrecoverable error occured - The object must be deleted and created again"},
    {14119, "The value for the parameter is not allowed by the hardware - Change it slightly"},
    {14120, "The specified file cannot be found - Check the drive, path and file name"},

    // Driver errors
    {14201, "Device not found - Contact Technical Support"},
    {14202, "Invalid parameter - Contact Technical Support"},
    {14203, "Timeout - Contact Technical Support"},
    {14204, "Invalid handle - Contact Technical Support"},
    {14205, "Surface error - Contact Technical Support"},
    {14206, "Channel error - Contact Technical Support"},
    {14207, "System error - Contact Technical Support"},
    {14208, "Unsuccessful - Contact Technical Support"},
    {14209, "No data - Contact Technical Support"},
    {14210, "Invalid parameter value - Contact Technical Support"},

    // Not implemented
    {14300, "Not implemented - Contact Technical Support"},

    // Internal
    {32765, "Cannot trace errors because of a system failure - Contact Technical Support"},
    {32766, "Feature not yet implemented - Contact Technical Support"},
    {32767, "Internal error - Contact Technical Support"},
};
// clang-format on
static_assert(std::ranges::is_sorted(kErrorTexts, {}, &ErrorText::code));

} // namespace

const char* ZGetErrorText(Z_ERRORS code)
{
    if (code >= kFirstReservedCode && code <= kLastReservedCode)
        return "Reserved error code";

    const auto* entry = std::ranges::lower_bound(kErrorTexts, std::int32_t{code}, {}, &ErrorText::code);
    if (entry != std::end(kErrorTexts) && entry->code == code)
        return entry->text;

    thread_local std::array<char, 40> fallback;
    std::snprintf(fallback.data(), fallback.size(), "Unknown error code: %hd", static_cast<short>(code));
    return fallback.data();
}

const char* ZGetErrorText()
{
    return ZGetErrorText(ZGetError());
}

const unsigned short* ZGetErrorTextUnicode(Z_ERRORS code)
{
    thread_local std::array<unsigned short, 256> wide;
    const char* text = ZGetErrorText(code);
    *std::copy_n(text, std::min(std::strlen(text), wide.size() - 1), wide.begin()) = 0;
    return wide.data();
}

const unsigned short* ZGetErrorTextUnicode()
{
    return ZGetErrorTextUnicode(ZGetError());
}
