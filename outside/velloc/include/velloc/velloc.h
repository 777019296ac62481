/* The SWF engine's C API: a shared library loaded at run time by its registered path.
   Statuses are 32-bit, negative on failure, with the reason behind MovieGetLastErrorStr.
   Texts are zero-terminated UTF-16; text sizes count UTF-16 units, the zero included. */
#ifndef VELLOC_VELLOC_H
#define VELLOC_VELLOC_H

#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct VellocMovie* VellocHandle;
typedef int32_t VellocStatus;

#define VELLOC_OK ((VellocStatus)0)
#define VELLOC_FAILED ((VellocStatus)-1)

#if defined(VELLOC_BUILDING_ENGINE)
#define VELLOC_API __attribute__((visibility("default")))
#else
#define VELLOC_API
#endif

/* The loader binds these by name, in this order. */
#define VELLOC_EXPORT_NAMES                                                                    \
  "MovieCreate", "MovieFree", "MovieGetLastErrorStr", "MovieGetLastErrorStrSize",              \
      "MovieSetIgnoreErrors", "MovieSetResourceLocation", "MovieSetSchemaLocation",           \
      "MovieLoadXmlFile", "MovieGetSwfContentSize", "MovieGetSwfContentBinary",               \
      "MovieGetVersionSize", "MovieGetVersion"
#define VELLOC_EXPORT_COUNT 12

VELLOC_API VellocHandle MovieCreate(void);
VELLOC_API void MovieFree(VellocHandle movie);
VELLOC_API VellocStatus MovieGetLastErrorStr(VellocHandle movie, char16_t* text, int32_t size);
VELLOC_API VellocStatus MovieGetLastErrorStrSize(VellocHandle movie, int32_t* size);
VELLOC_API VellocStatus MovieSetIgnoreErrors(VellocHandle movie, int32_t ignore);
VELLOC_API VellocStatus MovieSetResourceLocation(VellocHandle movie, const char16_t* folder);
VELLOC_API VellocStatus MovieSetSchemaLocation(VellocHandle movie, const char16_t* path);
VELLOC_API VellocStatus MovieLoadXmlFile(VellocHandle movie, const char16_t* path);
/* The byte count of the movie compiled by the last successful MovieLoadXmlFile. */
VELLOC_API VellocStatus MovieGetSwfContentSize(VellocHandle movie, int32_t* size);
/* Writes exactly that many bytes; the caller's buffer is at least that large. */
VELLOC_API VellocStatus MovieGetSwfContentBinary(VellocHandle movie, uint8_t* bytes);
VELLOC_API VellocStatus MovieGetVersionSize(VellocHandle movie, int32_t* size);
VELLOC_API VellocStatus MovieGetVersion(VellocHandle movie, char16_t* text, int32_t size);

typedef VellocHandle (*VellocMovieCreateFn)(void);
typedef void (*VellocMovieFreeFn)(VellocHandle);
typedef VellocStatus (*VellocGetTextFn)(VellocHandle, char16_t*, int32_t);
typedef VellocStatus (*VellocGetSizeFn)(VellocHandle, int32_t*);
typedef VellocStatus (*VellocSetFlagFn)(VellocHandle, int32_t);
typedef VellocStatus (*VellocSetTextFn)(VellocHandle, const char16_t*);
typedef VellocStatus (*VellocGetBytesFn)(VellocHandle, uint8_t*);

#ifdef __cplusplus
}
#endif

#endif
