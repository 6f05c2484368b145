#pragma once
// The engine's data buffers: zero-filled blocks at fixed addresses for the engine's life. A
// block that could not be obtained stays null; the run checks before it writes one.
struct RunBuffers {
    // In allocation order (bits of s_testFailBuffers).
    enum Buffer { BufSmallA, BufSmallB, BufMainX, BufMainY, BufProbeImage, BufProbeImage2,
                  BufSecondX, BufSecondY, BufCount };
    static constexpr int kProbeImageSide = 512;
    static constexpr int kSmallBufferSize = 12;
    static constexpr int kMinDataLength = 131072;

    // capacity: points of MainX, MainY, SecondX and SecondY; 0 takes g_nDataLength, and never
    // fewer than kMinDataLength.
    explicit RunBuffers(int capacity);
    ~RunBuffers();
    RunBuffers(const RunBuffers&) = delete;
    RunBuffers& operator=(const RunBuffers&) = delete;

    float* SmallA = nullptr;
    float* SmallB = nullptr;
    float* MainX = nullptr;
    float* MainY = nullptr;
    float* ProbeImage = nullptr;
    float* ProbeImage2 = nullptr;
    float* SecondX = nullptr;
    float* SecondY = nullptr;

    int Capacity() const { return m_capacity; }
    int MainBuffersOk() const { return MainX && MainY; }
    int SecondBuffersOk() const { return SecondX && SecondY && SmallA && SmallB; }
    int ProbeBuffersOk() const { return ProbeImage && ProbeImage2; }

    // Tests: the buffers whose allocation fails (bits of Buffer).
    static unsigned s_testFailBuffers;

private:
    int m_capacity = 0;
};
