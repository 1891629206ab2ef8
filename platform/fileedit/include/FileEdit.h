/*
 * libFileEdit: joining recordings into one (loaded at run time by the player's merge tool and
 * by korvex-cli merge).
 *
 * Conventions: C, never throws; every call but FILE_EDIT_CreateHandle returns 0 for success
 * and a FILE_EDIT_ERR_ number otherwise. A handle is used by one thread at a time, except
 * FILE_EDIT_CancelMerge and FILE_EDIT_GetMergeProgress, which any thread may call while
 * FILE_EDIT_MergeFileInList runs on another. Paths are UTF-8.
 *
 * The merged file: one file header (the first recording's, or one made for it when it has
 * none), then the Program Stream payloads in list order with their time stamps (PTS, DTS, SCR)
 * and metadata frame numbers carried on across the joins, so that it plays, indexes and locates
 * as one recording. It is written under a temporary name in the output's folder and renamed
 * to the output path only when whole; a merge that fails or is cancelled leaves nothing.
 * Bytes of a listed file that are no part of its stream (damage, a unit cut short at the end)
 * are left out and the merge goes on; it still succeeds, and FILE_EDIT_GetLeftOutCount and
 * FILE_EDIT_GetLeftOut say what it left out, so that no caller reports a whole merge for it.
 */
#ifndef KORVEX_FILE_EDIT_H
#define KORVEX_FILE_EDIT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct FILE_EDIT_CONTEXT *FILE_EDIT_HANDLE;

enum {
    FILE_EDIT_OK = 0,
    FILE_EDIT_ERR_PARAM = 1,       /* unknown handle, null or empty path */
    FILE_EDIT_ERR_OPEN = 2,        /* the file cannot be opened or read */
    FILE_EDIT_ERR_FORMAT = 3,      /* not a recording, or no picture in its first megabytes */
    FILE_EDIT_ERR_MISMATCH = 4,    /* codec, picture size, frame rate, sound or container
                                      differ from the first file of the list */
    FILE_EDIT_ERR_ENCRYPTED = 5,   /* encrypted recordings are not merged */
    FILE_EDIT_ERR_LIST = 6,        /* fewer than 2 or more than FILE_EDIT_MAX_FILES files */
    FILE_EDIT_ERR_WRITE = 7,       /* the output cannot be created, written or renamed */
    FILE_EDIT_ERR_CANCELLED = 8,
    FILE_EDIT_ERR_BUSY = 9,        /* a merge of this handle is running */
    FILE_EDIT_ERR_SAME_FILE = 10   /* the output is one of the listed files */
};

#define FILE_EDIT_MAX_FILES 1000

/* A stretch of a listed file that the merged file does not hold. */
typedef struct FILE_EDIT_LEFT_OUT {
    uint32_t fileIndex;             /* the file's place in the merge list, from 0 */
    uint32_t firstFrame;            /* the first of that file's frames lost with it, numbered from 0 by
                                       presentation time (one frame's duration apart) */
    uint32_t frameCount;            /* 0: no whole frame was lost (sound, padding, headers) */
    uint32_t reserved;              /* 0 */
    uint64_t fromByte, toByte;      /* bytes [fromByte, toByte) of that file */
} FILE_EDIT_LEFT_OUT;

/* A new, empty merge list; 0 on failure. */
FILE_EDIT_HANDLE FILE_EDIT_CreateHandle(void);
int32_t FILE_EDIT_ClearMergeList(FILE_EDIT_HANDLE handle);
/* Checks the recording (it must be readable, of the first file's kind) and appends it.
 * reserved: 0. lengthMs: the caller's measure of its length, informational. */
int32_t FILE_EDIT_AddToMergeList(FILE_EDIT_HANDLE handle, const char *path, int32_t reserved, uint32_t lengthMs);
/* Merges the listed files into outPath; returns when the merge has ended. */
int32_t FILE_EDIT_MergeFileInList(FILE_EDIT_HANDLE handle, const char *outPath);
/* Fails with FILE_EDIT_ERR_BUSY while a merge of the handle runs. */
int32_t FILE_EDIT_DestroyHandle(FILE_EDIT_HANDLE handle);

/* Asks a running merge to stop: it ends within 100 ms with FILE_EDIT_ERR_CANCELLED and its
 * partial output removed. Without a running merge it does nothing. */
int32_t FILE_EDIT_CancelMerge(FILE_EDIT_HANDLE handle);
/* The running (or last) merge's progress, 0..100; 100 only once the output is in place. */
int32_t FILE_EDIT_GetMergeProgress(FILE_EDIT_HANDLE handle, int32_t *percent);

/* What the handle's last merge left out, in list and file order: the number of stretches (0
 * for a merge that took every byte of every file, and before any merge), and one of them by
 * its index (FILE_EDIT_ERR_PARAM beyond the count). Called by the thread that owns the handle,
 * once FILE_EDIT_MergeFileInList has returned; the next merge replaces the list. */
int32_t FILE_EDIT_GetLeftOutCount(FILE_EDIT_HANDLE handle, uint32_t *count);
int32_t FILE_EDIT_GetLeftOut(FILE_EDIT_HANDLE handle, uint32_t index, FILE_EDIT_LEFT_OUT *stretch);

#ifdef __cplusplus
}
#endif

#endif
