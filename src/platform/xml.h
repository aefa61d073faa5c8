#pragma once

#include <memory>
#include <string>
#include <string_view>

// XML through pugixml: a well-formedness check and a reader. Writers keep a
// line layout of their own and escape their texts themselves.
namespace platform::xml {

// Stored texts are single-byte code-page texts; an XML file that declares
// UTF-8 needs them as UTF-8. Bytes are read as Latin-1, and control
// characters (which XML 1.0 cannot hold) are dropped.
std::string Latin1ToUtf8(std::string_view text);

// Whether the text is well-formed XML (a test and a check before a file is
// replaced).
bool IsWellFormed(std::string_view document);

// The reader: a document loaded from a file and its elements. No document
// type is read and no entity but XML's own five is expanded.
class Node {
 public:
  Node() = default;
  bool IsValid() const { return handle_ != nullptr; }
  // The element's tag; empty for an invalid node.
  std::string Tag() const;
  // The element's text (its first text or CDATA child); empty when none.
  std::string Content() const;
  // The first child element with that tag (exact); invalid when none.
  Node ChildByTag(std::string_view tag) const;
  // The n-th (from 0) child element with that tag; invalid when none.
  Node NthChild(std::string_view tag, int n) const;

 private:
  friend class Document;
  explicit Node(const void* handle) : handle_(handle) {}
  const void* handle_ = nullptr;
};

class Document {
 public:
  Document();
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;
  // False when the file cannot be read or is not well-formed XML.
  bool LoadFile(const std::string& path);
  // The root element; invalid before a successful load.
  Node Root() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::xml
