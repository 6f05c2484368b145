#pragma once
// What the keyword rows are written with: the rule helpers, and the generic actions of the
// rows that only store the line value or a fixed value. A row names its target in the
// action's template arguments and, for a switch, the value in its param.
#include <cstdint>
#include <span>

#include "app/EcDoc.h"
#include "app/EcParamBlock.h"
#include "macro/MacroKeywords.h"
#include "macro/MacroSplit.h"

namespace macrorows {

constexpr CheckRule Any() {
    return {CheckKind::Any};
}
constexpr CheckRule Range(float lo, float hi) {
    return {CheckKind::Range, lo, hi};
}
constexpr CheckRule NoParameter() {
    return {CheckKind::NoParameter};
}
constexpr CheckRule Folder() {
    return {CheckKind::Folder};
}
constexpr CheckRule SaveName() {
    return {CheckKind::SaveName};
}
constexpr CheckRule FileName() {
    return {CheckKind::FileName};
}
constexpr CheckRule FileOverride() {
    return {CheckKind::FileOverride};
}
constexpr CheckRule Technique() {
    return {CheckKind::Technique, 0, 0, 6};
}
constexpr CheckRule Words(const char* words, int code) {
    return {CheckKind::Words, 0, 0, code, words};
}
constexpr CheckRule NotListed() {
    return {CheckKind::NotListed};
}

constexpr MacroArg kRaw = MacroArg::Raw;
constexpr MacroArg kFiltered = MacroArg::Filtered;

using B = EcParamBlock;
using Ch = CEcDoc::ChannelEntry;

// The entry of the per-channel tables that the current channel owns.
Ch& CurrentChannel(CEcDoc& doc);
// The line value as an int: truncated (param 0) or with 0.001 added first (param 1).
int MacroInt(float value, int plusOneThousandth);

// f: the line value into a float of the setup set.
template <float B::*F>
int SetF(CEcDoc& doc, const MacroLine& line, int) {
    doc.NextRunParams(SetupWriter::MacroLine).*F = line.value;
    return 1;
}
// f with the channel copy.
template <float B::*F, float Ch::*C>
int SetFCh(CEcDoc& doc, const MacroLine& line, int) {
    doc.NextRunParams(SetupWriter::MacroLine).*F = line.value;
    CurrentChannel(doc).*C = line.value;
    return 1;
}
// f with the channel copy into entry I of a channel table.
template <float B::*F, float (Ch::*C)[6], int I>
int SetFChAt(CEcDoc& doc, const MacroLine& line, int) {
    doc.NextRunParams(SetupWriter::MacroLine).*F = line.value;
    (CurrentChannel(doc).*C)[I] = line.value;
    return 1;
}
// The line value added to a float of the setup set.
template <float B::*F>
int AddF(CEcDoc& doc, const MacroLine& line, int) {
    doc.NextRunParams(SetupWriter::MacroLine).*F += line.value;
    return 1;
}
// t or t+ (by param) into an int of the setup set.
template <int32_t B::*F>
int SetT(CEcDoc& doc, const MacroLine& line, int plus) {
    doc.NextRunParams(SetupWriter::MacroLine).*F = MacroInt(line.value, plus);
    return 1;
}
// A switch: param into an int of the setup set.
template <int32_t B::*F>
int SetFlag(CEcDoc& doc, const MacroLine&, int value) {
    doc.NextRunParams(SetupWriter::MacroLine).*F = value;
    return 1;
}
// A switch of the setup set with the channel copy.
template <int32_t B::*F, int Ch::*C>
int SetFlagCh(CEcDoc& doc, const MacroLine&, int value) {
    doc.NextRunParams(SetupWriter::MacroLine).*F = value;
    CurrentChannel(doc).*C = value;
    return 1;
}
// A switch or a value of the document outside the parameter block.
template <auto M>
int SetDocFlag(CEcDoc& doc, const MacroLine&, int value) {
    doc.*M = value;
    return 1;
}
template <auto M>
int SetDocF(CEcDoc& doc, const MacroLine& line, int) {
    doc.*M = line.value;
    return 1;
}
template <auto M>
int SetDocT(CEcDoc& doc, const MacroLine& line, int plus) {
    doc.*M = MacroInt(line.value, plus);
    return 1;
}
// A process-wide option.
template <int* G>
int SetGlobal(CEcDoc&, const MacroLine&, int value) {
    *G = value;
    return 1;
}
template <int* G>
int SetGlobalT(CEcDoc&, const MacroLine& line, int plus) {
    *G = MacroInt(line.value, plus);
    return 1;
}

}  // namespace macrorows

// The blocks of rows, each in its table's order; MacroKeywords() joins them behind the rows
// of the runner's own keywords.
std::span<const MacroKeyword> ParameterKeywords();
std::span<const MacroKeyword> SwitchKeywords();
std::span<const MacroKeyword> RunKeywords();
std::span<const MacroKeyword> InstrumentKeywords();
std::span<const MacroKeyword> SettingKeywords();
