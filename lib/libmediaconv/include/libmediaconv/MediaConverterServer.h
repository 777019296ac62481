#pragma once
// The media conversion server as its clients and its stand-in (outside/brostasvr) both see it:
// class and interface ids, and the method names of the interface slots the client uses.

#include <win32/constants.h>
#include <win32/guid.h>

namespace libmediaconv::brosta {

inline constexpr win32::CLSID CLSID_MediaConverter = win32::MakeGuid("{161DC048-D63F-49A3-9795-61A4386CBBBE}");
inline constexpr win32::IID IID_IMediaConverter = win32::MakeGuid("{5F2C552B-6B8C-4306-B5D0-475B8DF5CC53}");
inline constexpr win32::IID IID_IMediaConverterControl = win32::MakeGuid("{A39F3859-2B2B-43AA-8311-4EAD1D16C1A0}");
inline constexpr win32::IID DIID_IMediaConverterEvents = win32::MakeGuid("{C2084BDE-D9F0-4E94-A2A0-5774F33E365C}");
inline constexpr win32::GUID LIBID_BrostaSvr = win32::MakeGuid("{825DE511-5AA6-4FFA-862A-C9FA8B20C1CC}");
// The server's second class, which only the start-up check creates.
inline constexpr win32::CLSID CLSID_Class2 = win32::MakeGuid("{1DD87E7A-CD77-430A-9C9A-53F751CC29D7}");
inline constexpr win32::IID IID_IClass2 = win32::MakeGuid("{1BD67DAE-EED0-4641-82A0-175AEC99D78A}");

// The conversion could not write its output file: HRESULT_FROM_WIN32(ERROR_CANT_ACCESS_FILE).
inline constexpr win32::HRESULT E_CANT_ACCESS_FILE = static_cast<win32::HRESULT>(0x80070780);

// IMediaConverter, by slot.
inline constexpr const char* kConvert = "Convert";                          // 7
inline constexpr const char* kGetSourceFile = "get_SourceFile";             // 8
inline constexpr const char* kPutSourceFile = "put_SourceFile";             // 9
inline constexpr const char* kGetDestinationFile = "get_DestinationFile";   // 10
inline constexpr const char* kPutDestinationFile = "put_DestinationFile";   // 11
inline constexpr const char* kPutFormat = "put_Format";                     // 13: "swf", "flv", "mp3", "wav"
inline constexpr const char* kPutVideoEnabled = "put_VideoEnabled";         // 15
inline constexpr const char* kPutVideoCodec = "put_VideoCodec";             // 17: null for sound only
inline constexpr const char* kGetVideoBitrate = "get_VideoBitrate";         // 18
inline constexpr const char* kPutVideoBitrate = "put_VideoBitrate";         // 19
inline constexpr const char* kGetVideoFrameRate = "get_VideoFrameRate";     // 20
inline constexpr const char* kPutVideoFrameRate = "put_VideoFrameRate";     // 21
inline constexpr const char* kGetVideoWidth = "get_VideoWidth";             // 22
inline constexpr const char* kGetVideoHeight = "get_VideoHeight";           // 23
inline constexpr const char* kPutVideoSize = "put_VideoSize";               // 24: width, height
inline constexpr const char* kPutAudioCodec = "put_AudioCodec";             // 28
inline constexpr const char* kGetAudioBitrate = "get_AudioBitrate";         // 29
inline constexpr const char* kPutAudioBitrate = "put_AudioBitrate";         // 30
// IMediaConverterControl.
inline constexpr const char* kCancel = "Cancel";                            // 31
// IMediaConverterEvents, DISPID 1: the share done, 0..1.
inline constexpr const char* kOnProgress = "OnProgress";

}  // namespace libmediaconv::brosta
