/*
 * Gives a test one object that owns each value and hands out a ConfigDocFields aimed at it. What
 * is written through those pointers lands in the store's own members, where the test can read it
 * back.
 */
#pragma once
// Test support: storage for the document members the configuration file keeps, with a new
// document's values, and the fields that point at them.
#include <cstdint>
#include <string>

#include "app/ConfigFile.h"
#include "app/DisplayFields.h"
#include "app/EcParamBlock.h"

struct ConfigDocStore {
    int showProfile = 1, equilibrium = 0, dimensionless = 0;
    int cvSimMode = 1, simSystem = 0, mechCount1 = 2, mechCount2 = 1;
    float temperature = 25, resistance = 0, capacitance = 1;
    float a[14] = {}, b[14] = {}, c[14] = {}, d[10] = {}, e[10] = {};
    int16_t codes[10] = {};
    int16_t matrix[112] = {};
    std::string mechanism;
    EcParamBlock setup{};

    ConfigDocStore() {
        // The braces on the arrays set them to zero, so starting values other than zero are filled
        // in here.
        for (float& v : c) v = 0.5f;
        for (float& v : e) v = 1e-5f;
        d[1] = 0.001f;
        Disp::Intensity(setup) = Disp::ElectrodeArea(setup) = 1;
        Disp::QcmF0(setup) = 8e6f;
    }
    // The pointers are good only while this store lives. A copy of the store needs its own call,
    // because the earlier fields still point at the first one.
    ConfigDocFields Fields() {
        ConfigDocFields f;
        f.m_bSimShowProfile = &showProfile;
        f.m_bSimEquilibrium = &equilibrium;
        f.m_bSimDimensionless = &dimensionless;
        f.m_nCvSimMode = &cvSimMode;
        f.m_nSimSystem = &simSystem;
        f.m_nSimMechCount1 = &mechCount1;
        f.m_nSimMechCount2 = &mechCount2;
        f.m_fSimTemperature = &temperature;
        f.m_fSimResistance = &resistance;
        f.m_fSimCapacitance = &capacitance;
        f.m_fSimTableA = a;
        f.m_fSimTableB = b;
        f.m_fSimTableC = c;
        f.m_fSimTableD = d;
        f.m_fSimTableE = e;
        f.m_nSimCodes = codes;
        f.m_nSimMatrix = matrix;
        f.m_strMechanism = &mechanism;
        f.m_setup = &setup;
        return f;
    }
};
