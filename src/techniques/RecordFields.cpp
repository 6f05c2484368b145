/*
 * Gives access to a record through its field table: fields are found by name or role, handed out
 * as typed pointers or read as plain numbers, filled with their defaults and dumped as text. The
 * typed accessors all go through one checked lookup that answers null on a mismatch, so callers
 * can probe for a field without knowing the record's layout.
 */
#include "techniques/RecordFields.h"

#include <cstdio>
#include <cstring>

const RecordField* RecordRef::Find(const char* name) const {
    for (const RecordField& f : fields) {
        if (std::strcmp(f.name, name) == 0) return &f;
    }
    return nullptr;
}

// Role::None is refused because fields without a role carry it, and a search would return an
// unrelated field. If two fields share a role, the first in table order wins.
const RecordField* RecordRef::Find(Role role) const {
    if (role == Role::None) return nullptr;
    for (const RecordField& f : fields) {
        if (f.role == role) return &f;
    }
    return nullptr;
}

namespace {
// Null unless the field exists, has exactly the asked type and holds that element. No conversion
// takes place: an int field asked for as float gives null, which lets callers try one type after
// another.
template <class T>
T* Element(const RecordRef& r, const RecordField* f, FieldType type, int element) {
    if (!f || f->type != type || element < 0 || element >= f->count || !r.self) return nullptr;
    return static_cast<T*>(f->at(r.self)) + element;
}
}  // namespace

float* RecordRef::F(Role role, int element) const {
    return Element<float>(*this, Find(role), FieldType::Float, element);
}
int* RecordRef::I(Role role, int element) const {
    return Element<int>(*this, Find(role), FieldType::Int, element);
}
float* RecordRef::F(const char* name, int element) const {
    return Element<float>(*this, Find(name), FieldType::Float, element);
}
int* RecordRef::I(const char* name, int element) const {
    return Element<int>(*this, Find(name), FieldType::Int, element);
}
long long* RecordRef::W(Role role, int element) const {
    return Element<long long>(*this, Find(role), FieldType::Word, element);
}
long long* RecordRef::W(const char* name, int element) const {
    return Element<long long>(*this, Find(name), FieldType::Word, element);
}

// Reads element 0 only. The fallback value is returned when no field has the role or there is no
// record; a field that holds 0 still returns 0.
double RecordRef::Get(Role role, double absent) const {
    if (const float* f = F(role)) return *f;
    if (const int* i = I(role)) return *i;
    // A pointer word (the variant pointer) counts by whether it is set.
    if (const RecordField* w = Find(role); w && w->type == FieldType::Word && self)
        return double(*static_cast<const long long*>(w->at(self)));
    return absent;
}

namespace {
double ValueAt(void* base, FieldType type, int k) {
    switch (type) {
        case FieldType::Int:
            return static_cast<int*>(base)[k];
        case FieldType::Float:
            return static_cast<float*>(base)[k];
        case FieldType::Word:
            return double(static_cast<long long*>(base)[k]);
    }
    return 0;
}

// Int and word fields drop the fraction, so a default of 1.5 is stored as 1. The value must fit
// the target type, since the cast does not saturate.
void SetAt(void* base, FieldType type, int k, double v) {
    switch (type) {
        case FieldType::Int:
            static_cast<int*>(base)[k] = int(v);
            return;
        case FieldType::Float:
            static_cast<float*>(base)[k] = float(v);
            return;
        case FieldType::Word:
            static_cast<long long*>(base)[k] = (long long)v;
            return;
    }
}

const char* TypeName(FieldType t) {
    switch (t) {
        case FieldType::Int:
            return "int";
        case FieldType::Float:
            return "float";
        case FieldType::Word:
            return "word";
    }
    return "?";
}

// Nine significant digits tell any two different floats apart, so a change in the last bit shows
// in a dump.
std::string Num(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.9g", v);
    return b;
}
}  // namespace

// Overwrites every element, so values already in the record are lost. The record pointer must be
// set, as it is not tested here.
void ApplyRecordDefaults(const RecordRef& r) {
    for (const RecordField& f : r.fields) {
        void* base = f.at(r.self);
        for (int k = 0; k < f.count; ++k) SetAt(base, f.type, k, f.defaults.At(k));
    }
}

std::string DumpRecordFields(const RecordRef& r) {
    std::string out;
    for (const RecordField& f : r.fields) {
        out += std::string(f.name) + " " + TypeName(f.type) + " " + std::to_string(f.count) + " ";
        void* base = f.at(r.self);
        for (int k = 0; k < f.count;) {
            const double v = ValueAt(base, f.type, k);
            // A run is at least one long, so the loop advances even on NaN, which never equals
            // itself and is written element by element.
            int run = 1;
            while (k + run < f.count && ValueAt(base, f.type, k + run) == v) ++run;
            if (k > 0) out += ",";
            out += Num(v);
            if (run > 1) out += "*" + std::to_string(run);
            k += run;
        }
        if (f.mirror && *f.mirror) out += std::string(" ") + f.mirror;
        out += "\n";
    }
    return out;
}
