#pragma once
#include <memory>
#include <span>
#include <string>

#include "techniques/RecordDispatch.h"
#include "techniques/RecordFields.h"

// The series records by class name, behind one small interface: what the command-line check,
// the fuzz target and the tests walk.
class SeriesRecordHandle {
public:
    virtual ~SeriesRecordHandle() = default;
    virtual RecordRef Ref() = 0;
    virtual int Edit() = 0;
    virtual void Check() = 0;
    virtual const RecordPolicy& Policy() const = 0;
    virtual int CheckSteps() const = 0;
};

template <class R>
class SeriesRecordOf : public SeriesRecordHandle {
public:
    R record;
    RecordRef Ref() override { return RefOf(record); }
    int Edit() override { return record.EditTechniqueParams(); }
    void Check() override { record.CheckParams(); }
    const RecordPolicy& Policy() const override { return R::Policy(); }
    int CheckSteps() const override { return int(R::kCheckSteps); }
};

struct SeriesRecordClass {
    const char* name;
    std::unique_ptr<SeriesRecordHandle> (*make)();
};

std::span<const SeriesRecordClass> SeriesRecordClasses();
const SeriesRecordClass* FindSeriesRecordClass(const std::string& name);
