/*
 * Exercises the store against a profile file, comparing what Read returns with the encoded text
 * that Profile sees. The cases cover the integer probes, the letter-pair format, reads that must
 * fail without touching their output, and section selection.
 */
#include "app/SettingsStore_QEL.h"

#include <fstream>
#include <sstream>

#include "app/FrameTestBed.h"

namespace {

class SettingsStoreTest : public FrameTestBed {
protected:
    // Reads the raw file, so a leftover entry shows up whatever section it is in.
    std::string IniText() {
        std::ifstream in(Ini());
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST_F(SettingsStoreTest, IntegersTellTheSentinelsApartFromMissingEntries) {
    CSettingsStore_QEL store;
    ASSERT_TRUE(store.CreateKey("S"));
    // Both probe values are stored on purpose, since each equals the default of one of the two
    // reads; 0 and 42 are ordinary values.
    for (int v : {-30359, -30360, 0, 42}) {
        ASSERT_TRUE(store.Write("K", v));
        // Starts at 7, which is none of the stored values, so a Read that left it alone would be
        // noticed.
        int out = 7;
        EXPECT_TRUE(store.Read("K", out));
        EXPECT_EQ(out, v);
    }
    int out = 7;
    EXPECT_FALSE(store.Read("Missing", out));
    EXPECT_EQ(out, 7);
}

TEST_F(SettingsStoreTest, BinaryValuesUseLetterPairsLowNibbleFirst) {
    CSettingsStore_QEL store;
    ASSERT_TRUE(store.CreateKey("S"));
    ASSERT_TRUE(store.Write("Byte", std::vector<uint8_t>{0x3C}));
    ASSERT_TRUE(store.WriteDword("Align", 8192));
    ASSERT_TRUE(store.Write("Rect", RECT{0, 0, 100, 20}));
    EXPECT_EQ(Profile::GetProfileString("S", "Byte", ""), "MD");
    // 8192 is 0x2000, bytes 00 20 00 00; the 0x20 gives "AC" and each zero byte "AA".
    EXPECT_EQ(Profile::GetProfileString("S", "Align", ""), "AAACAAAA");
    // Left and top are zero; right is 100 = 0x64, hence "EG", and bottom is 20 = 0x14, hence "EB".
    EXPECT_EQ(Profile::GetProfileString("S", "Rect", ""), "AAAAAAAAAAAAAAAAEGAAAAAAEBAAAAAA");

    uint32_t align = 0;
    EXPECT_TRUE(store.ReadDword("Align", align));
    EXPECT_EQ(align, 8192u);
    RECT rc{};
    EXPECT_TRUE(store.Read("Rect", rc));
    EXPECT_EQ(rc.right, 100);
    EXPECT_EQ(rc.bottom, 20);
    // A DWORD must be exactly four bytes.
    EXPECT_FALSE(store.ReadDword("Byte", align));
}

TEST_F(SettingsStoreTest, ShortOrMalformedBinaryValuesFailTheRead) {
    CSettingsStore_QEL store;
    ASSERT_TRUE(store.CreateKey("S"));
    // Valid letters, but one byte less than the 16 a rectangle takes.
    Profile::WriteProfileString("S", "Short", std::string(30, 'A'));  // 15 bytes
    // Z lies beyond P, the highest letter a nibble can give.
    Profile::WriteProfileString("S", "Bad", "AAAAZZ");
    Profile::WriteProfileString("S", "Empty", "");
    RECT rc{1, 2, 3, 4};
    EXPECT_FALSE(store.Read("Short", rc));
    EXPECT_FALSE(store.Read("Bad", rc));
    EXPECT_FALSE(store.Read("Empty", rc));
    EXPECT_FALSE(store.Read("Missing", rc));
    // Four failed reads later the rectangle still has its starting values.
    EXPECT_EQ(rc.left, 1);
    EXPECT_EQ(rc.bottom, 4);
}

TEST_F(SettingsStoreTest, EmptyPathIsTheDefaultSectionAndNoMarkerEntryStays) {
    CSettingsStore_QEL store;
    EXPECT_TRUE(store.Open(""));
    EXPECT_EQ(store.Path(), "Default");
    // Plants the marker by hand so that CreateKey has one to remove.
    Profile::WriteProfileString("Bar", CSettingsStore_QEL::kCreateKeyEntry, "x");
    ASSERT_TRUE(store.CreateKey("Bar"));
    ASSERT_TRUE(store.Write("Name", std::string("Main Toolbar")));
    // IsReadOnly runs CreateKey again, so the search below also shows that this call leaves no
    // marker behind.
    EXPECT_FALSE(store.IsReadOnly());
    EXPECT_EQ(IniText().find("CSettingsStore_QEL::CreateKey"), std::string::npos);
    std::string name;
    EXPECT_TRUE(store.Read("Name", name));
    EXPECT_EQ(name, "Main Toolbar");
}

}  // namespace
