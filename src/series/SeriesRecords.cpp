/*
 * Lists the series record classes by name and creates a record of a chosen class behind the
 * SeriesRecordHandle interface. Callers either walk the whole table or look up one name, then call
 * the entry's make function to get a record. The table is constant and holds no records itself, so
 * records made from it share no state through it.
 */
#include "series/SeriesRecords.h"

#include "series/Param27.h"
#include "series/Param27A.h"
#include "series/Param28.h"
#include "series/Param28A.h"
#include "series/Param28B.h"
#include "series/Param29.h"
#include "techniques/Param26DRecord.h"
#include "series/Param26.h"
#include "series/Param26B.h"
#include "series/Param24.h"
#include "series/Param24A.h"
#include "series/Param24B.h"
#include "series/Param24C.h"
#include "series/Param23C.h"
#include "series/Param25C.h"
#include "series/Param25.h"
#include "series/Param26C.h"
#include "series/Param25D.h"
#include "series/Param29A.h"
#include "series/Param29C.h"
#include "series/Param31.h"
#include "series/Param21.h"
#include "series/Param21A.h"
#include "series/Param23.h"
#include "series/Param21B.h"
#include "series/Param32.h"
#include "series/Param22A.h"
#include "series/Param23A.h"
#include "series/Param23B.h"

namespace {
// Each instance is a plain function, so its address fits the table's make pointer. A call returns
// a new record that the caller owns.
template <class R>
std::unique_ptr<SeriesRecordHandle> Make() {
    return std::make_unique<SeriesRecordOf<R>>();
}

// clang-format off
const SeriesRecordClass kClasses[] = {
    {"CParam27", Make<CParam27>},
    {"CParam27A", Make<CParam27A>},
    {"CParam28", Make<CParam28>},
    {"CParam28A", Make<CParam28A>},
    {"CParam28B", Make<CParam28B>},
    {"CParam29", Make<CParam29>},
    {"CParam26D", Make<CParam26D>},
    {"CParam26", Make<CParam26>},
    {"CParam26B", Make<CParam26B>},
    {"CParam25D", Make<CParam25D>},
    {"CParam29A", Make<CParam29A>},
    {"CParam29C", Make<CParam29C>},
    {"CParam31", Make<CParam31>},
    {"CParam21", Make<CParam21>},
    {"CParam21A", Make<CParam21A>},
    {"CParam23", Make<CParam23>},
    {"CParam21B", Make<CParam21B>},
    {"CParam32", Make<CParam32>},
    {"CParam22A", Make<CParam22A>},
    {"CParam23A", Make<CParam23A>},
    {"CParam23B", Make<CParam23B>},
    {"CParam26C", Make<CParam26C>},
    {"CParam25", Make<CParam25>},
    {"CParam24", Make<CParam24>},
    {"CParam24A", Make<CParam24A>},
    {"CParam24B", Make<CParam24B>},
    {"CParam24C", Make<CParam24C>},
    {"CParam23C", Make<CParam23C>},
    {"CParam25C", Make<CParam25C>},
};
// clang-format on
}  // namespace

// The span views a static array, so it stays valid after the call.
std::span<const SeriesRecordClass> SeriesRecordClasses() {
    return kClasses;
}

// Names are compared by content and case. An unknown name gives null, so test the result before
// calling make; the entry belongs to the table and must not be deleted.
const SeriesRecordClass* FindSeriesRecordClass(const std::string& name) {
    for (const SeriesRecordClass& c : kClasses) {
        if (name == c.name) return &c;
    }
    return nullptr;
}
