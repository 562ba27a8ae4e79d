#include "Tools/ElementNode.h"
#include "Tools/XMLDocumentBase.h"
#include "Tools/XMLText.h"
#include "Tools/XPathParser.h"
#include "support/studio/StudioTest.h"

#include <gmock/gmock.h>
#include <xercesc/dom/impl/DOMTextImpl.hpp>

namespace {

using namespace testing;
using namespace Zendrel::TessacqStudio::Tools;
using Testing::WriteFile;
using xercesc::DOMDocument;
using xercesc::DOMElement;

class XML : public Testing::StudioTest {
protected:
    bool ParseFile()
    {
        DOMDocument* parsed = nullptr;
        const bool wellFormed = XMLDocumentBase::ParseFile(file_, parsed);
        document_.reset(parsed);
        return wellFormed;
    }

    bool Parse(const std::string& text)
    {
        WriteFile(file_, text);
        return ParseFile();
    }

    DOMElement* Root() const { return document_->getDocumentElement(); }

    const std::string file_ = root_.Home() / "caf\u00e9 100%.xml";
    XMLOwner<DOMDocument> document_;
};

TEST_F(XML, IsRefusedWhenMissingOrNotWellFormed)
{
    EXPECT_FALSE(ParseFile());
    for (const char* text : {"", "not XML", "<a><b></a>"})
        EXPECT_FALSE(Parse(text)) << text;
}

TEST_F(XML, PullsInNoOtherFile)
{
    const std::string secret = root_.Home() / "secret";
    WriteFile(secret, "hidden");
    WriteFile(secret + ".dtd", "<!ENTITY e 'hidden'>");
    for (const std::string& type : {"[<!ENTITY e SYSTEM '" + secret + "'>]", "SYSTEM '" + secret + ".dtd'"}) {
        Parse("<!DOCTYPE a " + type + "><a>&e;</a>");
        EXPECT_EQ(FromXml(Root()->getTextContent()), "") << type;
    }
}

TEST_F(XML, SurvivesSavingAndAFailedSaveKeepsTheOldFile)
{
    const std::string text = "<\u00b5 & \U0001F4F7>";
    ASSERT_TRUE(Parse("<a/>"));
    Root()->setTextContent(ToXml(text).c_str());
    ASSERT_TRUE(XMLDocumentBase::Save(file_, document_.get()));
    EXPECT_FALSE(XMLDocumentBase::Save(root_.Home() / "no/such/folder", document_.get()));
    EXPECT_FALSE(XMLDocumentBase::Save("/dev/full", document_.get()));

    ASSERT_TRUE(ParseFile());
    EXPECT_EQ(FromXml(Root()->getTextContent()), text);
}

TEST_F(XML, ReadsBackWhatItSavedInWhateverEncodingItWasRead)
{
    // Saved in the encoding it was read in, a document would name that encoding as the parser reported
    // it, "UTF-16 (LE)" for one, which no parser reads.
    constexpr char16_t kUtf16[] = u"\ufeff<a>\u00b5</a>";
    const std::string utf16(reinterpret_cast<const char*>(kUtf16), sizeof kUtf16 - sizeof kUtf16[0]);
    const std::string latin1 = R"(<?xml version="1.0" encoding="ISO-8859-1"?><a>)"
                               "\xb5</a>";
    for (const std::string& text : {utf16, latin1}) {
        ASSERT_TRUE(Parse(text));
        ASSERT_TRUE(XMLDocumentBase::Save(file_, document_.get()));
        ASSERT_TRUE(ParseFile()) << Testing::ReadFile(file_);
        EXPECT_EQ(FromXml(Root()->getTextContent()), "\u00b5");
        EXPECT_THAT(Testing::ReadFile(file_), HasSubstr(R"(encoding="UTF-8")"));
    }
}

TEST_F(XML, GivesChildrenByTagAndPosition)
{
    ASSERT_TRUE(Parse("<a><b name='1'/>text<c name='2'/><b name='3'/><b/><d/></a>"));
    const auto nameOf = [](const DOMElement* element) {
        std::string name = "(none)";
        if (element)
            ElementNode::GetAttributeValue(element, "name", name);
        return name;
    };
    DOMElement* found = nullptr;
    for (const auto& [index, name] : {std::pair{0, "1"}, {1, "3"}, {-1, ""}, {3, "(none)"}, {-2, "(none)"}}) {
        const bool exists = ElementNode::RetrieveElementNode(Root(), found, "b", index);
        EXPECT_EQ(nameOf(found), name) << index;
        EXPECT_EQ(exists, found != nullptr);
    }

    ElementNode::Names names;
    names.Add("b");
    names.Add("c");
    EXPECT_TRUE(ElementNode::RetrieveElementNode(Root(), found, names, 1));
    EXPECT_EQ(nameOf(found), "2");
    EXPECT_TRUE(ElementNode::RetrieveElementNodeByName(Root(), found, "b", "3"));
    EXPECT_EQ(nameOf(found), "3");
    EXPECT_FALSE(ElementNode::RetrieveElementNodeByName(Root(), found, "b", "2"));
    EXPECT_FALSE(ElementNode::RetrieveElementNodeByName(Root(), found, "b", ""));

    ElementNode::RemoveAllChildren(Root());
    EXPECT_FALSE(Root()->hasChildNodes());
}

TEST_F(XML, GivesTheLeadingTextOfTheFirstParamOfAName)
{
    ASSERT_TRUE(
        Parse("<a><param name='Gain'> 12<x/>3</param><param name='Late'><x/>4</param>"
              "<param name='Empty'/><param name='Empty'>5</param><param>6</param></a>"));
    for (const auto& [name, expected] :
         {std::pair{"Gain", " 12"}, {"gain", ""}, {"Late", ""}, {"Empty", ""}, {"", "6"}}) {
        std::string value = "stale";
        EXPECT_EQ(ElementNode::GetParamValue(Root(), name, value), *expected != '\0') << name;
        EXPECT_EQ(value, expected) << name;
    }
}

TEST_F(XML, LosesOnlyItsIgnorableWhiteSpace)
{
    ASSERT_TRUE(Parse("<a>kept<b> <c/> <c/></b> </a>"));
    const auto markIgnorable = [](xercesc::DOMNode* text) {
        static_cast<xercesc::DOMTextImpl*>(text)->fNode.ignorableWhitespace(true);
    };
    xercesc::DOMNode* inner = Root()->getFirstElementChild();
    for (auto* text :
         {inner->getFirstChild(), inner->getLastChild()->getPreviousSibling(), Root()->getLastChild()})
        markIgnorable(text);
    XMLDocumentBase::RemoveIgnorableWhiteSpace(Root());
    EXPECT_EQ(FromXml(Root()->getTextContent()), "kept");
}

TEST_F(XML, AnswersXPathQueries)
{
    std::string text = "unchanged";
    double number = -1;
    EXPECT_FALSE(XPathParser(file_).GetString("/", text));

    WriteFile(file_, "<Archive>\n <Size>12.5</Size><Date>\n  May\n</Date><Blank> </Blank></Archive>");
    const XPathParser parser(file_);
    EXPECT_FALSE(parser.GetString("/[", text));
    EXPECT_FALSE(parser.GetDouble("Date", number));
    EXPECT_EQ(text, "unchanged");
    EXPECT_EQ(number, -1);

    EXPECT_TRUE(parser.GetDouble("/Archive/Size/text()", number));
    EXPECT_EQ(number, 12.5);
    EXPECT_TRUE(parser.GetString("Date", text));
    EXPECT_EQ(text, "\n  May\n");
    EXPECT_TRUE(parser.GetString("/Archive/Blank/text()", text));
    EXPECT_EQ(text, " ");
    EXPECT_TRUE(parser.GetString("/Archive/Location/text()", text));
    EXPECT_EQ(text, "");
}

} // namespace
