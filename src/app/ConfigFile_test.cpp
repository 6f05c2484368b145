#include "app/ConfigFile.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>

#include "app/ConfigRepair.h"
#include "app/DisplayFields.h"
#include "app/EcParamBlock.h"
#include "app/Globals.h"
#include "app/testing/ConfigDocStore.h"
#include "platform/BinaryFile.h"
#include "platform/HostileFiles.h"
#include "platform/Locations.h"

namespace {

// The macro text a new program starts with; the configuration file carries it.
const char kMacroText[] =
    "# Welcome to Macro Command!\r\n#\r\n# Use this dialog box to execute a series of "
    "commands.\r\n# This is analogous to batch files in Windows or shell scripts in "
    "Unix/Linux.\r\n# Click the 'Help' button for more information.\r\n# "
    "-------------------------\r\n\r\n# Beep three times.\r\nfor: 3       ; comments "
    "following ';' are also ignored\r\n  beep\r\n  delay: 1\r\nnext         # end of "
    "'for...next' loop\r\n\r\n# Run a CV with internal dummy cell (resistor).\r\ndummyon      "
    "# Control > Cell > Test with Internal Dummy Cell\r\ntech: cv\r\nei: 0.1\r\neh: "
    "0.1\r\nel: -0.1\r\nqt: 0        # Quiet Time\r\nrun\r\ndummyoff\r\n";

int32_t I32At(const std::vector<uint8_t>& b, size_t at) {
    int32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
void PutI32(std::vector<uint8_t>& b, size_t at, int32_t v) {
    std::memcpy(b.data() + at, &v, 4);
}

class ConfigFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() /
                ("qel-cfg-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        ::setenv("QEL_HOME", m_dir.c_str(), 1);
        Locations::ResetForTests();
        ResetGlobalsForTests();
        g_strMacroText = kMacroText;
    }
    void TearDown() override {
        ResetGlobalsForTests();
        ::unsetenv("QEL_HOME");
        Locations::ResetForTests();
        std::filesystem::remove_all(m_dir);
    }

    // A layout-41 file of the same content, built by hand: face names as n bytes, the
    // first halves of the two mechanism tables.
    std::vector<uint8_t> Layout41(const std::vector<uint8_t>& layout42) {
        BinaryReader r(layout42);
        BinaryWriter w;
        w.I32(r.I32());
        r.I32();
        w.I32(41);
        std::vector<uint8_t> fixed(kCfgFixedBytes - 8);
        r.Bytes(fixed.data(), fixed.size());
        w.Bytes(fixed.data(), fixed.size());
        for (int font = 0; font < 8; ++font) {
            uint8_t head[18];
            r.Bytes(head, 18);
            w.Bytes(head, 18);
            const int32_t n = r.I32();
            std::vector<uint8_t> face(2 * size_t(n));
            r.Bytes(face.data(), face.size());
            w.I32(n);
            w.Bytes(face.data(), size_t(n));
        }
        std::vector<uint8_t> codes(20), matrix(224);
        r.Bytes(codes.data(), 20);
        r.Bytes(matrix.data(), 224);
        w.Bytes(codes.data(), 10);
        w.Bytes(matrix.data(), 112);
        std::vector<uint8_t> rest(r.Remaining());
        r.Bytes(rest.data(), rest.size());
        w.Bytes(rest.data(), rest.size());
        return w.Data();
    }

    std::filesystem::path m_dir;
    ConfigDocStore m_doc;
};

TEST_F(ConfigFileTest, NewFileHasTheFixedLayout) {
    ASSERT_EQ(std::strlen(kMacroText), 579u);
    const std::string path = LoadOrCreateConfigFile(m_doc.Fields());
    EXPECT_EQ(path, m_dir.string() + "/" + Locations::ExecutableName() + ".cfg");
    std::vector<uint8_t> b;
    ASSERT_EQ(ReadWholeFile(path, b), 1);
    // The fixed part, the fonts, tables and strings, then the 68-byte extension block.
    ASSERT_EQ(b.size(), 2960u + 68u);
    EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 8),
              (std::vector<uint8_t>{0x80, 0xF2, 0x00, 0x00, 0x2A, 0x00, 0x00, 0x00}));
    // Landmarks of the fixed part.
    struct Landmark {
        size_t offset;
        int32_t value;
    };
    for (Landmark m : {Landmark{8, 1},   {64, 0},          {92, 1},          {188, 1},
                       {192, 1},         {220, 1},         {232, 0},         {488, 1},
                       {536, 1},         {540, 60},        {544, 1},         {552, 4},
                       {556, 1},         {600, 1},         {644, 1},         {648, 11},
                       {652, 16},        {672, 6},         {680, 1},         {688, 2},
                       {696, 1},         {700, 1},         {716, 1},         {728, 1},
                       {1064, 0x0000FF}, {1100, 0xC0C000}, {1104, 0xFFFFFF}, {1108, 0x008040},
                       {1140, 0x800080}, {1204, 0xFFFFFF}}) {
        EXPECT_EQ(I32At(b, m.offset), m.value) << "offset " << m.offset;
    }
    float f;
    std::memcpy(&f, b.data() + 756, 4);
    EXPECT_FLOAT_EQ(f, 25.0f);
    std::memcpy(&f, b.data() + 772, 4);
    EXPECT_FLOAT_EQ(f, 8e6f);
    std::memcpy(&f, b.data() + 816 + 8, 4);  // C[0]
    EXPECT_FLOAT_EQ(f, 0.5f);
    std::memcpy(&f, b.data() + 984 + 8, 4);  // D[1]
    EXPECT_FLOAT_EQ(f, 0.001f);
    // First font record: height, then the face name as 12 UTF-16 characters.
    EXPECT_EQ(I32At(b, 1208), -15);
    EXPECT_EQ(b[1224], 400 & 0xFF);
    EXPECT_EQ(I32At(b, 1226), 12);
    EXPECT_EQ(b[1230], 'A');
    EXPECT_EQ(b[1231], 0);
    // The strings end with the four empty ones after the macro text.
    const size_t strings = b.size() - 68;
    EXPECT_EQ(I32At(b, strings - 4), 0);
    EXPECT_EQ(I32At(b, strings - 16 - 2 * 579 - 4), 0);        // data folder
    EXPECT_EQ(I32At(b, strings - 12 - 2 * 579 - 4), 2 * 579);  // macro text
    // Extension: the numerical style's byte fields (output 3, clip 2, quality 1, 0x32),
    // then the inserted-text switch.
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + long(strings) + 48, b.begin() + long(strings) + 56),
              (std::vector<uint8_t>{0, 0, 0, 0, 3, 2, 1, 0x32}));
    EXPECT_EQ(I32At(b, b.size() - 4), 1);
}

TEST_F(ConfigFileTest, EveryFieldSurvivesAWriteAndRead) {
    // Give every 32-bit word of the fixed part its own value, then read it and write it back.
    std::vector<uint8_t> b = ConfigBytes(m_doc.Fields());
    for (size_t at = 8; at < kCfgFixedBytes; at += 4) PutI32(b, at, int32_t(at));
    // The words the reader treats specially: keep them in range, and zero the unused words.
    PutI32(b, 224, 0);
    PutI32(b, 556, 500);
    PutI32(b, 708, 1);
    for (size_t z : {228, 520, 524, 736, 740, 744, 796, 800, 804, 808, 812}) PutI32(b, z, 0);
    // X and Y scale, electrode area and time base: floats the writer stores only in range.
    for (size_t f : {748, 752, 760, 772}) PutI32(b, f, std::bit_cast<int32_t>(float(f) / 1000));
    g_lfHeader.faceName = "Ωmega Sans";
    g_lfNumerical.weight = 0x12345;
    g_strDataFolder = "/data/öl ✓";
    g_strFirmwarePath = "fw.hex";
    GraphPrefs().refElectrode = "cap";
    m_doc.mechanism = "A + e = B";
    for (int k = 0; k < 10; ++k) m_doc.codes[k] = int16_t(k + 1);
    for (int k = 0; k < 112; ++k) m_doc.matrix[k] = int16_t(-k);
    std::vector<uint8_t> tail = ConfigBytes(m_doc.Fields());
    std::copy(tail.begin() + kCfgFixedBytes, tail.end(), b.begin() + kCfgFixedBytes);
    b.resize(kCfgFixedBytes);
    b.insert(b.end(), tail.begin() + kCfgFixedBytes, tail.end());

    ResetGlobalsForTests();
    ConfigDocStore fresh;
    ASSERT_EQ(ReadConfigBytes(b, fresh.Fields()), 1);
    EXPECT_EQ(ConfigBytes(fresh.Fields()), b);
    EXPECT_EQ(g_lfHeader.faceName, "Ωmega Sans");
    EXPECT_EQ(g_lfNumerical.weight, 0x2345);  // only the low half of the weight is kept
    EXPECT_EQ(g_strDataFolder, "/data/öl ✓");
    EXPECT_EQ(fresh.mechanism, "A + e = B");
    EXPECT_EQ(fresh.matrix[111], -111);
    EXPECT_EQ(g_nComPort, 536);
    EXPECT_EQ(fresh.cvSimMode, 680);
}

TEST_F(ConfigFileTest, StoredValuesThatComeBackChanged) {
    struct Case {
        size_t offset;
        int32_t stored;
        int* setting;
        int expected;
    };
    const Case cases[] = {
        {556, 5000, &g_nTextPointInterval, 1},
        {556, 1000, &g_nTextPointInterval, 1000},
        {556, 0, &g_nTextPointInterval, 1},
        {556, -4, &g_nTextPointInterval, 1},
        {708, 2, &g_iBaud, 0},
        {708, 1, &g_iBaud, 1},
        {708, -1, &g_iBaud, 0},
        {224, 1, &g_bFourElectrodeMode, 0},
    };
    const std::vector<uint8_t> base = ConfigBytes(m_doc.Fields());
    for (const Case& c : cases) {
        std::vector<uint8_t> b = base;
        PutI32(b, c.offset, c.stored);
        ResetGlobalsForTests();
        ASSERT_EQ(ReadConfigBytes(b, m_doc.Fields()), 1);
        EXPECT_EQ(*c.setting, c.expected) << "offset " << c.offset << " stored " << c.stored;
    }
}

TEST_F(ConfigFileTest, ForeignHeadersAreIgnoredAndRewritten) {
    const std::vector<uint8_t> base = ConfigBytes(m_doc.Fields());
    for (auto [sig, layout] :
         {std::pair{62080, 40}, std::pair{62080, 43}, std::pair{62081, 42}, std::pair{0, 41}}) {
        std::vector<uint8_t> b = base;
        PutI32(b, 0, sig);
        PutI32(b, 4, layout);
        PutI32(b, 536, 7);  // a port that must not arrive
        ResetGlobalsForTests();
        EXPECT_EQ(ReadConfigBytes(b, m_doc.Fields()), 0) << sig << "/" << layout;
        EXPECT_EQ(g_nComPort, 1);
    }
    // Layout 40 on disk: settings keep their values and the next save writes layout 42.
    std::vector<uint8_t> b = base;
    PutI32(b, 4, 40);
    const std::string path = ConfigFilePath();
    ASSERT_EQ(WriteFileAtomically(path, b.data(), b.size()), 1);
    LoadOrCreateConfigFile(m_doc.Fields());
    ASSERT_EQ(WriteConfigFile(path, m_doc.Fields()), 1);
    std::vector<uint8_t> again;
    ASSERT_EQ(ReadWholeFile(path, again), 1);
    EXPECT_EQ(again, ConfigBytes(m_doc.Fields()));
    EXPECT_EQ(I32At(again, 4), 42);
    // Nothing there, or not readable: nothing changes.
    EXPECT_EQ(ReadConfigFile((m_dir / "missing.cfg").string(), m_doc.Fields()), 0);
    EXPECT_EQ(ReadConfigBytes({0x80, 0xF2}, m_doc.Fields()), 0);
}

// A pipe, a device or a folder where the configuration file belongs is refused at once and
// leaves every setting as it was.
TEST_F(ConfigFileTest, SpecialFilesAreRefusedAtOnce) {
    HostileFiles files("cfg");
    for (const HostileFile& f : files.Files()) {
        const EcParamBlock before = m_doc.setup;
        int read = -1;
        const bool byItself = files.AnswersByItself([&] { read = ReadConfigFile(f.path, m_doc.Fields()); });
        EXPECT_TRUE(byItself) << f.what;
        EXPECT_EQ(read, 0) << f.what;
        EXPECT_EQ(std::memcmp(&before, &m_doc.setup, sizeof before), 0) << f.what;
    }
}

TEST_F(ConfigFileTest, Layout41IsReadWithItsOwnRulesAndRewrittenAs42) {
    g_lfAxisTitle.faceName = "Times New Roman";
    g_nComPort = 4;
    m_doc.codes[0] = 11;
    m_doc.codes[9] = 19;
    m_doc.matrix[0] = 21;
    m_doc.matrix[111] = 29;
    const std::vector<uint8_t> b41 = Layout41(ConfigBytes(m_doc.Fields()));
    ASSERT_EQ(b41.size(), 2761u + 68u);
    const std::string path = ConfigFilePath();
    ASSERT_EQ(WriteFileAtomically(path, b41.data(), b41.size()), 1);

    // The old layout keeps n bytes of each name over the current one: a default name comes
    // back unchanged, a changed current name keeps only what the bytes covered.
    ResetGlobalsForTests();
    g_lfAxisLabel.faceName = "Arial";     // file: "Arial Narrow", 12 bytes
    g_lfHeader.faceName = "Courier New";  // file: "Arial", 5 bytes
    ConfigDocStore doc;
    doc.codes[9] = 99;
    doc.matrix[111] = 98;
    ASSERT_EQ(ReadConfigFile(path, doc.Fields()), 1);
    EXPECT_EQ(g_nComPort, 4);
    EXPECT_EQ(g_lfAxisTitle.faceName, "Times New Roman");
    EXPECT_EQ(g_lfAxisLabel.faceName, "Arial ");
    EXPECT_EQ(g_lfHeader.faceName, "Ariri");
    EXPECT_EQ(doc.codes[0], 11);
    EXPECT_EQ(doc.codes[9], 99);  // past the old table prefix
    EXPECT_EQ(doc.matrix[0], 21);
    EXPECT_EQ(doc.matrix[111], 98);
    EXPECT_EQ(g_strMacroText, kMacroText);

    ASSERT_EQ(WriteConfigFile(path, doc.Fields()), 1);
    std::vector<uint8_t> b42;
    ASSERT_EQ(ReadWholeFile(path, b42), 1);
    EXPECT_EQ(I32At(b42, 4), 42);
}

TEST_F(ConfigFileTest, FontEffectsAndTextSwitchTravelInTheExtensionBlock) {
    g_lfHeader.italic = true;
    g_lfHeader.underline = true;
    g_lfAxisTitle.strikeOut = true;
    g_lfInsertText.charSet = 2;
    g_bInsertTextDisplay = 0;
    const std::vector<uint8_t> full = ConfigBytes(m_doc.Fields());

    ResetGlobalsForTests();
    ConfigDocStore doc;
    ASSERT_EQ(ReadConfigBytes(full, doc.Fields()), 1);
    EXPECT_TRUE(g_lfHeader.italic);
    EXPECT_TRUE(g_lfHeader.underline);
    EXPECT_FALSE(g_lfHeader.strikeOut);
    EXPECT_TRUE(g_lfAxisTitle.strikeOut);
    EXPECT_EQ(g_lfInsertText.charSet, 2);
    EXPECT_EQ(g_bInsertTextDisplay, 0);
    EXPECT_EQ(ConfigBytes(doc.Fields()), full);

    // A file of the earlier layout (no block), or one cut inside the block, leaves those
    // fields as they are; the strings before it still arrive.
    g_strFirmwarePath = "fw.hex";
    const std::vector<uint8_t> withPath = ConfigBytes(doc.Fields());
    for (size_t cut : {size_t(68), size_t(1), size_t(30)}) {
        ResetGlobalsForTests();
        g_lfHeader.underline = true;
        g_lfResults.pitchAndFamily = 0x11;
        g_bInsertTextDisplay = 0;
        ConfigDocStore again;
        // Cut inside the block is a damaged file; without the block, one of the earlier layout.
        ASSERT_EQ(ReadConfigBytes({withPath.begin(), withPath.end() - long(cut)}, again.Fields()),
                  cut == 68 ? 1 : kCfgDamaged);
        EXPECT_EQ(g_strFirmwarePath, "fw.hex") << cut;
        EXPECT_TRUE(g_lfHeader.underline) << cut;
        EXPECT_FALSE(g_lfHeader.italic) << cut;
        EXPECT_EQ(g_lfResults.pitchAndFamily, 0x11) << cut;
        EXPECT_EQ(g_bInsertTextDisplay, 0) << cut;
    }
    // Any byte in the block reads as a flag or a byte; the switch as 0 or 1.
    std::vector<uint8_t> b = full;
    std::fill(b.end() - 68, b.end(), 0xFF);
    ResetGlobalsForTests();
    ASSERT_EQ(ReadConfigBytes(b, doc.Fields()), 1);
    EXPECT_TRUE(g_lfParameter.italic);
    EXPECT_EQ(g_lfParameter.pitchAndFamily, 0xFF);
    EXPECT_EQ(g_bInsertTextDisplay, 1);
}

TEST_F(ConfigFileTest, ShortAndDamagedFilesKeepWhatTheyCannotSupply) {
    g_nTextSigFigures = 7;
    g_nTextPointInterval = 9;
    g_strDataFolder = "from file";
    g_lfResults.faceName = "File Face";
    g_lfSpare.faceName = "Spare Face";
    const std::vector<uint8_t> full = ConfigBytes(m_doc.Fields());
    // Offsets of the variable part.
    const size_t fontsEnd = kCfgFixedBytes + 8 * 22 + 2 * (12 + 15 + 5 + 5 + 9 + 10 + 11 + 12);
    const size_t firstString = fontsEnd + 244;
    const size_t resultsCount = kCfgFixedBytes + 4 * 22 + 2 * (12 + 15 + 5 + 5) + 18;
    auto read = [&](std::vector<uint8_t> b) {
        ResetGlobalsForTests();
        g_strDataFolder = "earlier";
        ConfigDocStore doc;
        return ReadConfigBytes(std::move(b), doc.Fields());
    };

    // Cut inside the fixed part: fields before the cut arrive, the rest keep their values.
    EXPECT_EQ(read({full.begin(), full.begin() + 558}), kCfgDamaged);
    EXPECT_EQ(g_nTextSigFigures, 7);
    EXPECT_EQ(g_nTextPointInterval, 1);
    EXPECT_EQ(g_strDataFolder, "earlier");

    // Lengths that end anywhere must never fail badly; each is a damaged file.
    for (size_t len : {size_t(8), size_t(9), kCfgFixedBytes, kCfgFixedBytes + 17,
                       kCfgFixedBytes + 21, resultsCount + 3, firstString + 2, full.size() - 1})
        EXPECT_EQ(read({full.begin(), full.begin() + long(len)}), kCfgDamaged) << len;

    // A face count above 31: that record and everything after keep their values.
    struct Bad {
        size_t offset;
        int32_t count;
    };
    for (Bad bad : {Bad{resultsCount, 200}, Bad{resultsCount, 32}, Bad{resultsCount, -1}}) {
        std::vector<uint8_t> b = full;
        PutI32(b, bad.offset, bad.count);
        EXPECT_EQ(read(b), kCfgDamaged);
        EXPECT_EQ(g_lfResults.faceName, "Arial");
        EXPECT_EQ(g_lfSpare.faceName, "Arial Narrow");
        EXPECT_EQ(g_nTextSigFigures, 7);  // read before the damage
        EXPECT_EQ(g_strDataFolder, "earlier");
    }
    // String counts: oversized, odd or past the end stop the read.
    for (int32_t count : {300000, 262144, 3, 4000}) {
        std::vector<uint8_t> b = full;
        PutI32(b, firstString, count);
        EXPECT_EQ(read(b), kCfgDamaged) << count;
        EXPECT_EQ(g_strDataFolder, "earlier") << count;
        EXPECT_EQ(g_lfSpare.faceName, "Spare Face") << count;
        EXPECT_EQ(g_strMacroText, "") << count;
    }
    // An empty entry keeps the current text and the read goes on.
    g_strDataFolder.clear();
    g_strMacroText = kMacroText;
    std::vector<uint8_t> empty = ConfigBytes(m_doc.Fields());
    const size_t emptyFirstString = empty.size() - 68 - 16 - 4 - 2 * 579;
    for (int32_t count : {0, -2}) {
        PutI32(empty, emptyFirstString, count);
        EXPECT_EQ(read(empty), 1) << count;
        EXPECT_EQ(g_strDataFolder, "earlier") << count;
        EXPECT_EQ(g_strMacroText, kMacroText) << count;
    }
}

// A NUL inside a stored text (which the program never writes) is damage: the text is read up
// to it, and the file is named as damaged and kept aside with the rest of the text, never cut
// without a word; the file written in its place reads whole.
TEST_F(ConfigFileTest, ANulInsideAStoredTextIsNamedAndTheFileKept) {
    struct Case {
        std::string* text;
        const char* name;
    };
    ConfigDocStore store;
    const Case cases[] = {{&g_strDataFolder, "data folder"},
                          {&g_strMacroText, "macro"},
                          {&store.mechanism, "mechanism"},
                          {&GraphPrefs().refElectrode, "reference electrode name"},
                          {&g_strFirmwarePath, "instrument program path"}};
    const std::string path = ConfigFilePath();
    for (const Case& c : cases)
        for (size_t at : {size_t(0), size_t(9)}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(at));
            ResetGlobalsForTests();
            g_strMacroText = kMacroText;
            store.mechanism = "A + e = B";
            g_strFirmwarePath = "fw.hex";
            const std::string whole = "tech: cv\r\n\nrun\r\n";
            *c.text = whole;
            (*c.text)[at] = '\0';
            const std::vector<uint8_t> bytes = ConfigBytes(store.Fields());
            std::filesystem::remove(path + ".bad");
            {
                std::FILE* f = std::fopen(path.c_str(), "wb");
                ASSERT_NE(f, nullptr);
                std::fwrite(bytes.data(), 1, bytes.size(), f);
                std::fclose(f);
            }
            ResetGlobalsForTests();
            ConfigDocStore read;
            TakeConfigRepairNotice();
            ASSERT_EQ(LoadOrCreateConfigFile(read.Fields()), path);
            const std::string* got = c.text == &store.mechanism ? &read.mechanism : c.text;
            EXPECT_EQ(*got, whole.substr(0, at));
            EXPECT_EQ(TakeConfigRepairNotice(),
                      "The configuration file " + path + " is damaged (its stored " + c.name +
                          " holds a NUL character: the text after it was not read). It was kept as " +
                          path + ".bad; the settings it held before the damage were read, the "
                          "others start from their defaults.");
            std::vector<uint8_t> kept;
            ASSERT_EQ(ReadWholeFile(path + ".bad", kept), 1);
            EXPECT_EQ(kept, bytes);
            ConfigDocStore again;
            EXPECT_EQ(ReadConfigFile(path, again.Fields()), 1);
        }
}

TEST_F(ConfigFileTest, LongTextsAndFaceNamesAreCutToWhatTheFileHolds) {
    g_strMacroText.assign(140000, 'x');
    g_lfInsertText.faceName = std::string(40, 'F');
    const std::vector<uint8_t> b = ConfigBytes(m_doc.Fields());
    ResetGlobalsForTests();
    ASSERT_EQ(ReadConfigBytes(b, m_doc.Fields()), 1);
    EXPECT_EQ(g_strMacroText, std::string(131071, 'x'));
    EXPECT_EQ(g_lfInsertText.faceName, std::string(31, 'F'));
    // A cut never leaves half a surrogate pair.
    g_strMacroText = std::string(131070, 'y') + "\xF0\x9F\x98\x80";
    const std::vector<uint8_t> b2 = ConfigBytes(m_doc.Fields());
    ResetGlobalsForTests();
    ASSERT_EQ(ReadConfigBytes(b2, m_doc.Fields()), 1);
    EXPECT_EQ(g_strMacroText, std::string(131070, 'y'));
}

}  // namespace

namespace {
void PutF32(std::vector<uint8_t>& b, size_t at, float v) {
    int32_t i;
    std::memcpy(&i, &v, 4);
    PutI32(b, at, i);
}
}  // namespace

// A damaged value never reaches the program: it becomes the setting's default, its name is
// reported once, and the file written afterwards loads without a repair.
TEST_F(ConfigFileTest, OutOfRangeValuesBecomeDefaultsAndAreNamed) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        size_t offset;
        bool isFloat;
        int32_t i;
        float f;
        const char* name;
        std::function<bool()> isDefault;
    } cases[] = {
        {544, false, 1000, 0, "data length", [] { return g_nDataLengthSetting == 1; }},
        {544, false, -3, 0, "data length", [] { return g_nDataLengthSetting == 1; }},
        {600, false, 1000000000, 0, "curve sizes", [] { return g_nCurveSize[0] == 1; }},
        {604, false, 0, 0, "curve sizes", [] { return g_nCurveSize[1] == 1; }},
        {560, false, 15, 0, "curve legends", [] { return g_nCurveLegend[0] == 0; }},
        {640, false, 6, 0, "grid style", [] { return g_nGridStyle == 0; }},
        {644, false, 0, 0, "axis thickness", [] { return g_nAxisThickness == 1; }},
        {644, false, 11, 0, "axis thickness", [] { return g_nAxisThickness == 1; }},
        {536, false, 0, 0, "COM port", [] { return g_nComPort == 1; }},
        {540, false, 55, 0, "line frequency", [] { return g_nLineFrequency == 60; }},
        {552, false, 2, 0, "Number of Significant Figures", [] { return g_nTextSigFigures == 4; }},
        {648, false, 0, 0, "font sizes", [] { return g_nFontSize[0] == 11; }},
        {700, false, 6, 0, "Color Bar", [] { return g_nColorBar == 1; }},
        {92, false, 2, 0, "current polarity", [] { return g_bCathodicPositive == 1; }},
        {232, false, -1, 0, "multiplexer channels", [] { return g_bMuxChannel[0] == 0; }},
        {748, true, 0, nan, "X Scale", [] { return GraphPrefs().xScale == 1; }},
        {748, true, 0, inf, "X Scale", [] { return GraphPrefs().xScale == 1; }},
        {752, true, 0, 0.05f, "Y Scale", [] { return GraphPrefs().yScale == 1; }},
        {752, true, 0, 2, "Y Scale", [] { return GraphPrefs().yScale == 1; }},
        {1104, false, 0x01FFFFFF, 0, "colours", [] { return g_crBackground == 0xFFFFFF; }},
    };
    const std::vector<uint8_t> base = ConfigBytes(m_doc.Fields());
    const std::string path = (m_dir / "damaged.cfg").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.offset));
        std::vector<uint8_t> b = base;
        if (c.isFloat) PutF32(b, c.offset, c.f);
        else PutI32(b, c.offset, c.i);
        ASSERT_EQ(WriteFileAtomically(path, b.data(), b.size()), 1);
        ResetGlobalsForTests();
        ConfigDocStore doc;
        std::vector<std::string> repaired;
        ASSERT_EQ(LoadConfigFile(path, doc.Fields(), repaired), 1);
        EXPECT_EQ(repaired, std::vector<std::string>{c.name});
        EXPECT_TRUE(c.isDefault());
        EXPECT_EQ(ConfigBytes(doc.Fields()), base);  // what the repaired file holds
    }
    EXPECT_EQ(ConfigRepairMessage({"data length", "curve sizes"}),
              "The configuration file held invalid values; defaults were used for: data length, curve "
              "sizes.");
}

// A data file opened in the session brings its own electrode area and time base into the
// settings; when they are values no dialog allows, the file written at exit stores the defaults,
// so the next start does not name them as damaged, and the open file keeps its own values.
TEST_F(ConfigFileTest, ValuesNoDialogAllowsAreStoredAsDefaults) {
    const std::vector<uint8_t> base = ConfigBytes(m_doc.Fields());
    const std::string path = (m_dir / "opened.cfg").string();
    for (const float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        ConfigDocStore doc;
        Disp::ElectrodeArea(doc.setup) = bad;
        Disp::QcmF0(doc.setup) = bad;
        ASSERT_EQ(WriteConfigFile(path, doc.Fields()), 1);
        EXPECT_TRUE(std::isnan(bad) ? std::isnan(Disp::ElectrodeArea(doc.setup)) : Disp::ElectrodeArea(doc.setup) == bad);
        ResetGlobalsForTests();
        ConfigDocStore again;
        Disp::ElectrodeArea(again.setup) = Disp::QcmF0(again.setup) = 5;
        std::vector<std::string> repaired;
        ASSERT_EQ(LoadConfigFile(path, again.Fields(), repaired), 1);
        EXPECT_TRUE(repaired.empty()) << bad;
        EXPECT_EQ(Disp::ElectrodeArea(again.setup), 1.0f);
        EXPECT_EQ(Disp::QcmF0(again.setup), 8e6f);
        EXPECT_EQ(ConfigBytes(again.Fields()), base);
    }
}

TEST_F(ConfigFileTest, RandomBodiesBehindAValidHeaderLoadRepaired) {
    std::mt19937 random(18);
    const std::vector<uint8_t> base = ConfigBytes(m_doc.Fields());
    const std::string path = (m_dir / "random.cfg").string();
    int repairedFiles = 0;
    for (int n = 0; n < 40; ++n) {
        std::vector<uint8_t> b(base.begin(), base.begin() + 8);
        const size_t length = random() % (2 * base.size());
        for (size_t k = 0; k < length; ++k) b.push_back(uint8_t(random()));
        ASSERT_EQ(WriteFileAtomically(path, b.data(), b.size()), 1);
        ResetGlobalsForTests();
        ConfigDocStore doc;
        std::vector<std::string> repaired;
        ASSERT_NE(LoadConfigFile(path, doc.Fields(), repaired), 0) << n;
        repairedFiles += !repaired.empty();
        EXPECT_TRUE(RepairConfigValues(doc.Fields()).empty()) << n;
        ASSERT_EQ(WriteConfigFile(path, doc.Fields()), 1);
        ConfigDocStore again;
        ASSERT_EQ(LoadConfigFile(path, again.Fields(), repaired), 1);
        EXPECT_TRUE(repaired.empty()) << n;
    }
    EXPECT_GE(repairedFiles, 35);  // a random body almost always holds a bad value
}
