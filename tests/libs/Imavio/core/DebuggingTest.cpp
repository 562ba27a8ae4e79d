#include "core/Debugging.h"

#include "core/Image.h"
#include "core/Units.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

template <class T>
std::string Text(const T& value)
{
    std::ostringstream stream;
    stream << value;
    return stream.str();
}

std::string Address(const void* pointer)
{
    return Text(pointer);
}

TEST(DebugDump, NamesColourSystemsAndFlags)
{
    const std::pair<int, const char*> names[] = {
        {-2, "Z_COLOR_SYSTEM : <UNKNOWN>"}, {-1, "Z_COLOR_SYSTEM_UNKNOWN"}, {0, "Z_COLOR_SYSTEM_NONE"},
        {4, "Z_COLOR_SYSTEM_RGB"},          {13, "Z_COLOR_SYSTEM_YSH"},     {15, "Z_COLOR_SYSTEM_GRADIENT"},
        {16, "Z_COLOR_SYSTEM : <UNKNOWN>"},
    };
    for (const auto& [system, name] : names)
        EXPECT_STREQ(StrmDbgGetStringFrom_Z_COLOR_SYSTEM(static_cast<Z_COLOR_SYSTEM>(system)), name)
            << system;
    EXPECT_STREQ(StrmDbgGetStringFrom_BOOL(2), "TRUE");
    EXPECT_STREQ(StrmDbgGetStringFrom_BOOL(0), "FALSE");
}

TEST(DebugDump, WritesValuesOnOneLine)
{
    ZC24 pixel;
    pixel.m_un8C2 = '1';
    pixel.m_un8C1 = '2';
    pixel.m_un8C0 = '3';
    EXPECT_EQ(Text(pixel), "( ZC24 : m_un8C2 = 1 m_un8C1 = 2 m_un8C0 = 3)");
    EXPECT_EQ(Text(ZColor{0.5f, 1, 2}), "( ZColor : X = 0.5 Y = 1 Z = 2)");
    EXPECT_EQ(Text(ZDimensionalValue(2.5f, &ZUnit_mm)), "( value = 2.5 unit = mm)");

    ZRun run{};
    run.n16X = 3;
    run.n16Y = -4;
    EXPECT_EQ(Text(run),
              "( ZRun : pBeg = " + Address(nullptr) + " pEnd = " + Address(nullptr) + " n16X = 3 n16Y = -4)");
}

TEST(DebugDump, DescribesARoiTreeWithItsChildrenIndented)
{
    ZROI<ZBW8> lone;
    lone.SetPlacement(3, 4, 10, 20);
    const std::string loneHeader =
        "Dumping ZGenericROI( " + Address(static_cast<const ZGenericROI*>(&lone)) + ") : \n";
    const std::string null = Address(nullptr);
    EXPECT_EQ(Text(static_cast<const ZGenericROI&>(lone)),
              "+--------------------------------+\n"
              "| DUMPING ZGenericROI [subclass] |\n"
              "+--------------------------------+\n" +
                  loneHeader +
                  "m_pszAuthorASCII = NULL\n"
                  "m_pszCommentASCII = NULL\n"
                  "m_pszDateASCII = NULL\n"
                  "m_pszTitleASCII = NULL\n"
                  "m_pParent = " +
                  null + "\nm_pSibling = " + null +
                  "\nDumping children :  <NO CHILDREN TO DUMP>\n"
                  "m_n32OrgX = 3\nm_n32OrgY = 4\nm_n32Height = 20\nm_n32Width = 10\n"
                  "m_eColorSystem = Z_COLOR_SYSTEM_GRAY_LEVEL\n"
                  "( ZROI<Pixel>( " +
                  Address(static_cast<const ZROIBase*>(&lone)) +
                  ") : m_bMaskOffsets = FALSEm_n32CursorX = 0m_n32CursorY = 0)");

    ZImage<ZBW8> image(40, 40);
    ZROI<ZBW8> parent(&image, 0, 0, 20, 20);
    ZROI<ZBW8> child(&parent, 1, 2, 5, 6);
    parent.SetTitle("frame");
    std::ostringstream dump;
    parent.DumpToStream(dump, 2);
    const std::string text = dump.str();
    EXPECT_NE(text.find("  m_pszTitleASCII = frame\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  m_pParent = " + Address(static_cast<const ZGenericROI*>(&image)) + "\n"),
              std::string::npos);
    EXPECT_NE(text.find("  Dumping children : \n     Dumping ZGenericROI( "), std::string::npos) << text;
    EXPECT_NE(text.find("     m_n32Height = 6\n"), std::string::npos) << text;
    // The child's unended last line runs on into its parent's next line.
    EXPECT_NE(text.find("m_n32CursorY = 0)  m_n32OrgX = 0\n"), std::string::npos) << text;

    std::ostringstream ignored;
    EXPECT_THROW(image.DumpToStream(ignored, 0), int);
}

} // namespace
