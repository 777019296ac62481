/*
 * Holds the fixed identifiers that tie the package's XML together, which Word compares as exact
 * strings, so a changed character makes a part or element unrecognised.
 */
#pragma once
// Names of the package: namespaces, content types and relationship types.

namespace wordml {

inline constexpr wchar_t kWordNamespace[] = L"http://schemas.openxmlformats.org/wordprocessingml/2006/main";
// Qualifies attributes such as r:id and r:embed inside a part, which refer to a relationship by
// its id.
inline constexpr wchar_t kRelationshipsNamespace[] =
    L"http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// Belongs to the elements of the .rels files themselves, so it can't be swapped with the namespace
// above.
inline constexpr wchar_t kPackageRelationshipsNamespace[] =
    L"http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr wchar_t kWordDrawingNamespace[] =
    L"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
inline constexpr wchar_t kDrawingNamespace[] = L"http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr wchar_t kPictureNamespace[] = L"http://schemas.openxmlformats.org/drawingml/2006/picture";
// A Microsoft extension that came with Word 2010, unlike the other namespaces here.
inline constexpr wchar_t kWordShapeNamespace[] = L"http://schemas.microsoft.com/office/word/2010/wordprocessingShape";
inline constexpr wchar_t kContentTypesNamespace[] = L"http://schemas.openxmlformats.org/package/2006/content-types";

// Leads from the package itself to the main document part, which is where a reader starts.
inline constexpr wchar_t kOfficeDocumentRelationship[] =
    L"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
inline constexpr wchar_t kStylesRelationship[] =
    L"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
inline constexpr wchar_t kSettingsRelationship[] =
    L"http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings";
inline constexpr wchar_t kFooterRelationship[] =
    L"http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer";
inline constexpr wchar_t kNumberingRelationship[] =
    L"http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering";
inline constexpr wchar_t kImageRelationship[] =
    L"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
// Its target is an address outside the package, so the relationship has to be added as external.
inline constexpr wchar_t kHyperlinkRelationship[] =
    L"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink";

// Images have no constant here, because PictureRelationship registers their types by file
// extension.
inline constexpr wchar_t kDocumentContentType[] =
    L"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
inline constexpr wchar_t kStylesContentType[] =
    L"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml";
inline constexpr wchar_t kSettingsContentType[] =
    L"application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml";
inline constexpr wchar_t kFooterContentType[] =
    L"application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml";
inline constexpr wchar_t kNumberingContentType[] =
    L"application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml";
// Zip writes overrides only for added parts, and .rels files are not among them, so this type has
// to be registered as the default for their extension.
inline constexpr wchar_t kRelationshipsContentType[] = L"application/vnd.openxmlformats-package.relationships+xml";

}  // namespace wordml
