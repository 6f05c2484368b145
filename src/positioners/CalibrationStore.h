#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "positioners/ClosedLoopPiezo.h"
#include "positioners/PanelLink.h"

// The exchange that puts a calibration record into the instrument's memory: the store
// command, the echoed bytes 90, 170, 0, 255, the ready byte 1, the data, and for some records
// a closing 1. And the read-back of a record.
struct CalibrationStoreRequest {
    int command = 111;           // 111 (address, count), 136 or 130 (count)
    std::vector<int> words;      // the store command's parameter words
    std::vector<uint8_t> data;   // sent after the ready byte, in order
    bool closingReply = true;    // the instrument confirms with 1 after the data
    bool ownHandshake = false;   // a handshake of its own and 100 ms before the command
    // Read the record back through command 112 (address, count) after the closing byte; a
    // record that differs from what was sent fails as step 6, the store that did not complete.
    bool verify = false;
    int address = 0;
};

// Runs the exchange; 0 stored, -1 link failed, 1..6 the failed step (its box shown).
int StoreCalibrationRecord(PanelLink& link, const CalibrationStoreRequest& request);
// "Error n." in an "Information" box without icon or beep.
void ShowStoreError(int step);

// Reads `count` bytes of record `address` (command 112). A first probe of three bytes that
// reads 255, 255, 255 means nothing is stored. Returns 1 read, 0 nothing stored, -1 link
// failed or a byte did not come.
int ReadCalibrationRecord(PanelLink& link, int address, int count, std::vector<uint8_t>& out,
                          uint32_t byteMs = 1000);

// An axis's piezo record (8 bytes at `address`): 1 read, the record into `record` and its
// sensor readings into `cal` (its range left alone); 0 nothing stored, the box asking for a
// calibration shown; -1 the link failed. Nothing is changed unless it was read.
int ReadPiezoRecord(PanelLink& link, int address, const char* axisName, std::array<uint8_t, 8>& record,
                    piezo::Calibration& cal);
