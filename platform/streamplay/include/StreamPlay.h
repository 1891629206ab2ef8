/*
 * libStreamPlay: opens and plays recordings in the recorders' stream format
 * (docs/stream-format.md).
 *
 * C API. Every call that takes a port takes it first. Calls that do something return
 * non-zero on success and 0 on failure; SPlay_GetLastError(port) then tells why. Getters
 * return their value (0 when there is nothing to report). The library never shows a
 * dialog, never aborts the process and never throws across this boundary.
 *
 * Threads: every call may be made from any thread; decoding and playback run on the library's
 * own threads, and callbacks are called on those threads. A call returns promptly or within a
 * stated bound (platform/streamplay/THREADING.md lists every wait): locating without Play
 * decodes from the key frame before the frame; a key-frame query, or a locate past the part of
 * the file indexed so far, waits at most 10 s for the index and then fails with
 * SPLAY_ORDER_ERROR; Stop, CloseFile, OpenFile and FreePort make such waits of other threads
 * give up and return promptly themselves.
 */
#ifndef KORVEX_STREAMPLAY_H
#define KORVEX_STREAMPLAY_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SPLAY_MAX_PORT 64
#define SPLAY_FILE_HEAD_LENGTH 40

/* Messages posted through a window's message sink (SPlay_SetFileEndMsg / SetEncChangeMsg
 * take the number to post; these are the numbers the player uses). */
#define SPLAY_WM_USER 0x0400
#define SPLAY_WM_FILE_END (SPLAY_WM_USER + 34)
#define SPLAY_WM_ENC_CHANGE (SPLAY_WM_USER + 100)

/* The ends of the speed steps Fast and Slow move along: step n plays at 2^n times normal speed,
 * normal speed being step 0. */
#define SPLAY_SLOWEST_SPEED (-3)
#define SPLAY_FASTEST_SPEED 4

/* Error numbers returned by SPlay_GetLastError. */
enum {
    SPLAY_NOERROR = 0,
    SPLAY_PARA_OVER = 1,        /* an argument is out of range or null */
    SPLAY_ORDER_ERROR = 2,      /* not allowed in this state (no file open, ...), or not yet: the
                                   index has not reached the frame */
    SPLAY_TIMER_ERROR = 3,
    SPLAY_DEC_VIDEO_ERROR = 4,  /* the picture could not be decoded */
    SPLAY_DEC_AUDIO_ERROR = 5,
    SPLAY_ALLOC_MEMORY_ERROR = 6,
    SPLAY_OPEN_FILE_ERROR = 7,  /* missing, unreadable, or a folder */
    SPLAY_CREATE_OBJ_ERROR = 8,
    SPLAY_BUF_OVER = 11,        /* the caller's buffer is too small */
    SPLAY_FILE_FORMAT_ERROR = 13, /* not a recording of this format */
    SPLAY_PORT_ERROR = 14,      /* the port is not reserved or out of range */
    SPLAY_NOT_SUPPORTED = 15,
    SPLAY_KEY_ERROR = 16,       /* encrypted stream without a usable key */
    SPLAY_SEEK_ERROR = 17,      /* the frame or time lies outside the recording */
    SPLAY_NO_PICTURE = 18,      /* nothing has been decoded yet */
    SPLAY_SOUND_ERROR = 19,
    SPLAY_FRAME_DAMAGED = 20    /* the frame is missing or damaged in the recording: its picture
                                   cannot be shown right */
};

/* Picture handed to a window, to the draw callback and to snapshots: 32-bit pixels,
 * B, G, R, X in memory order (what QImage calls Format_RGB32 on little-endian). */
typedef struct SPLAY_IMAGE {
    uint8_t *pixels;
    int32_t width;
    int32_t height;
    int32_t stride; /* bytes per row */
} SPLAY_IMAGE;

/* What the draw callback receives: the picture about to be shown, writable. */
typedef SPLAY_IMAGE SPLAY_DC;

/* A window of the caller: a video surface that receives finished pictures and a message
 * sink. The functions are called on library threads; the caller keeps the structure alive
 * until it has closed the file (or disabled the display region) that uses it.
 * pixel_size (may be null) tells the size in pixels the window shows pictures at; a window
 * that gives one (both values above 0) gets its pictures scaled once, from the decoded
 * picture, to that size, so that it shows them without scaling them again. */
typedef struct SPLAY_WINDOW {
    void *user;
    void (*present)(void *user, const SPLAY_IMAGE *image);
    void (*post_message)(void *user, uint32_t message, uintptr_t wparam, intptr_t lparam);
    void (*pixel_size)(void *user, int32_t *width, int32_t *height);
} SPLAY_WINDOW;
typedef SPLAY_WINDOW *SPLAY_HWND;

typedef struct SPLAY_RECT {
    int32_t left, top, right, bottom;
} SPLAY_RECT;

/* Key-frame position record (SPlay_GetKeyFramePos / SPlay_GetNextKeyFramePos). */
typedef struct SPLAY_FRAME_POS {
    int32_t nFilePos;      /* byte offset of the pack that starts the key frame (low 32 bits) */
    uint32_t nFrameNum;    /* frame number, from 0 */
    uint32_t nFrameTime;   /* time of the frame in ms from the start of the recording */
    uint32_t nFilePosHigh; /* bits 32..63 of the byte offset */
    uint32_t nGopFrames;   /* frames from this key frame up to the next one (0 = unknown) */
    uint32_t nGlobalTime;  /* absolute time, packed like the watermark time (0 = none) */
    uint32_t nGlobalMs;    /* milliseconds of the absolute time */
} SPLAY_FRAME_POS;

enum { SPLAY_BY_FRAMENUM = 1, SPLAY_BY_FRAMETIME = 2 };

/* Absolute recording time (SPlay_GetSystemTime). */
typedef struct SPLAY_TIME {
    int32_t year, month, day, hour, minute, second, millisecond;
} SPLAY_TIME;

/* Decoded-frame information (SPlay_SetDecCallBackEx). */
typedef struct SPLAY_FRAME_INFO {
    int32_t nWidth;
    int32_t nHeight;
    int32_t nStamp;      /* presentation time in ms from the start of the recording */
    int32_t nType;       /* SPLAY_FRAME_TYPE_* */
    int32_t nFrameRate;  /* frames per second */
    uint32_t dwFrameNum; /* frame number, from 0 */
    /* The absolute recording time of the frame (all 0 when the stream carries none). */
    int32_t nYear, nMonth, nDay, nHour, nMinute, nSecond, nMillisecond;
} SPLAY_FRAME_INFO;

enum {
    SPLAY_FRAME_TYPE_VIDEO_I = 1,
    SPLAY_FRAME_TYPE_AUDIO = 2,
    SPLAY_FRAME_TYPE_VIDEO_P = 3,
    SPLAY_FRAME_TYPE_VIDEO_B = 7
};

/* Watermark callback information: the first field points to the 17-byte record
 * (packed global time, serial, MAC, device type, device information, channel). */
typedef struct SPLAY_WATERMARK_INFO {
    const uint8_t *pData;
    uint32_t nSize;
    uint32_t dwFrameNum; /* the video frame the record belongs to */
} SPLAY_WATERMARK_INFO;

typedef void (*SPLAY_FILEREF_CB)(int32_t port, void *user);
typedef void (*SPLAY_WATERMARK_CB)(int32_t port, SPLAY_WATERMARK_INFO *info, void *user);
typedef void (*SPLAY_DISPLAY_CB)(int32_t port, const uint8_t *buf, int32_t size, int32_t width,
                                 int32_t height, int32_t stamp, int32_t type, int32_t reserved);
typedef void (*SPLAY_DEC_CB)(int32_t port, const uint8_t *buf, int32_t size,
                             SPLAY_FRAME_INFO *info, void *reserved1, int32_t reserved2);
typedef void (*SPLAY_DRAW_CB)(int32_t port, SPLAY_DC *dc, void *user);

/* Ports and files.
 * OpenFile checks the file's header and content only; the key-frame index is built, and the
 * first picture decoded, by the first call that needs them (any call about the file, getters
 * included), or at once when an index-ready callback (SetFileRefCallBack) is registered. An
 * open followed by CloseFile therefore costs no more than the check. */
int SPlay_GetPort(int32_t *port);
int SPlay_FreePort(int32_t port);
int SPlay_OpenFile(int32_t port, const char *path);
int SPlay_CloseFile(int32_t port);
uint32_t SPlay_GetLastError(int32_t port);
uint32_t SPlay_GetSdkVersion(void);
uint32_t SPlay_GetFileHeadLength(void);
int SPlay_SetSecretKey(int32_t port, int32_t keyType, const char *key, uint32_t keyLenBits);

/* Length, position, locating */
uint32_t SPlay_GetFileTime(int32_t port);          /* whole seconds */
uint32_t SPlay_GetFileTotalFrames(int32_t port);
uint32_t SPlay_GetPlayedTime(int32_t port);        /* whole seconds */
uint32_t SPlay_GetPlayedTimeEx(int32_t port);      /* milliseconds */
uint32_t SPlay_GetCurrentFrameNum(int32_t port);
int SPlay_SetCurrentFrameNum(int32_t port, uint32_t frame);
int SPlay_SetPlayedTimeEx(int32_t port, uint32_t ms);
int SPlay_GetKeyFramePos(int32_t port, uint32_t value, uint32_t kind, SPLAY_FRAME_POS *pos);
int SPlay_GetNextKeyFramePos(int32_t port, uint32_t value, uint32_t kind, SPLAY_FRAME_POS *pos);
int SPlay_GetPictureSize(int32_t port, int32_t *width, int32_t *height);
int SPlay_GetSystemTime(int32_t port, SPLAY_TIME *time);

/* Pictures of the shown frame: a complete BMP (24-bit) or JPEG file in the caller's buffer. */
int SPlay_GetBMP(int32_t port, uint8_t *buf, uint32_t size, uint32_t *written);
int SPlay_GetJPEG(int32_t port, uint8_t *buf, uint32_t size, uint32_t *written);

/* Real-time playback.
 * Play starts (or continues) forward play at the current speed into hwnd (null: no window, the
 * callbacks still run); after Stop the next Play starts at the first frame. ReversePlay plays
 * backwards from the shown frame; Play goes forward again. Pause(1) holds the picture, Pause(0)
 * continues in the current direction. Fast and Slow move one step along 1/8, 1/4, 1/2, 1, 2, 4,
 * 8, 16 and fail beyond the ends; they continue a pause. OneByOne / OneByOneBack show the next /
 * previous frame and pause; steps asked for in quick succession add up. While playing or paused,
 * SetCurrentFrameNum and SetPlayedTimeEx are checked at once and done on the library's threads;
 * GetCurrentFrameNum and GetPlayedTime report the target until it is shown. Without Play they
 * decode the frame before returning. The file-end message is posted once each time play reaches
 * the last frame (or, in reverse, the first). Stop, CloseFile, OpenFile and FreePort cannot be
 * called from a callback; other calls from a callback fail with SPLAY_ORDER_ERROR rather than
 * wait when the port is busy. */
int SPlay_Play(int32_t port, SPLAY_HWND hwnd);
int SPlay_Stop(int32_t port);
int SPlay_Pause(int32_t port, uint32_t pause);
int SPlay_ReversePlay(int32_t port);
int SPlay_Fast(int32_t port);
int SPlay_Slow(int32_t port);
int SPlay_OneByOne(int32_t port);
int SPlay_OneByOneBack(int32_t port);
int SPlay_RefreshPlay(int32_t port);
int SPlay_RefreshPlayEx(int32_t port, uint32_t region);
int SPlay_ThrowBFrameNum(int32_t port, uint32_t num);

/* Sound: one port of the process has it (PlaySound takes it, StopSound ends it). It plays at
 * normal speed forwards only, and then it is the clock the pictures follow. */
int SPlay_PlaySound(int32_t port);
int SPlay_StopSound(void);
int SPlay_SetVolume(int32_t port, uint32_t volume); /* 0 .. 0xFFFF */

/* Display.
 * Region 0 is the window given to Play: enabled with a rectangle it shows that part of the
 * picture at the picture's size (a window given here replaces the Play window); disabled it
 * shows the whole picture. Region 1 is a second window showing the rectangle (or the whole
 * picture) at the rectangle's size; disabling it stops it, after which the library no longer
 * calls that window. A window that tells its pixel size gets either at that size instead. The
 * rectangle is taken to the pixel from the decoded picture and scaled bicubic (bilinear
 * without high quality) straight to the size shown, so an enlarged part stays sharp. Colour,
 * overlays and display type apply to both; a paused picture follows changes of them at once. */
int SPlay_SetDisplayRegion(int32_t port, uint32_t region, const SPLAY_RECT *src, SPLAY_HWND hwnd,
                           int32_t enable);
int SPlay_SetColor(int32_t port, uint32_t region, int32_t brightness, int32_t contrast,
                   int32_t saturation, int32_t hue); /* 0..128, 64 = unchanged */
int SPlay_SetPicQuality(int32_t port, int32_t high);
int SPlay_SetDeflash(int32_t port, int32_t on);
int SPlay_SetDisplayType(int32_t port, int32_t type); /* 1 normal, 2 low resolution */
int SPlay_SetTimerType(int32_t port, uint32_t type, uint32_t reserved);
int SPlay_EnableIVS(int32_t port, int32_t on);
int SPlay_EnableMD(int32_t port, int32_t on);

/* Messages and callbacks */
int SPlay_SetFileEndMsg(int32_t port, SPLAY_HWND hwnd, uint32_t message);
int SPlay_SetEncChangeMsg(int32_t port, SPLAY_HWND hwnd, uint32_t message);
int SPlay_SetFileRefCallBack(int32_t port, SPLAY_FILEREF_CB cb, void *user);
int SPlay_SetCheckWatermarkCallBack(int32_t port, SPLAY_WATERMARK_CB cb, void *user);
/* Per shown frame, on the library's presenting thread: the draw callback gets the RGB32 picture
 * of region 0 before the window does (it may paint on it; a redraw calls it again); the display
 * callback gets that picture as shown (buf, size, width, height, time stamp in ms, frame type);
 * the decoded-frame callback gets the frame information, and the decoded picture (planar YUV as
 * decoded) only when a buffer large enough was registered with it. */
int SPlay_SetDisplayCallBack(int32_t port, SPLAY_DISPLAY_CB cb);
int SPlay_SetDecCallBackEx(int32_t port, SPLAY_DEC_CB cb, uint8_t *buf, int32_t size);
int SPlay_RegisterDrawFun(int32_t port, SPLAY_DRAW_CB cb, void *user);

#ifdef __cplusplus
}
#endif

#endif
