/*
 * Converts stored single-byte texts to UTF-8, checks whether a text parses as XML, and reads
 * elements of a loaded file through pugixml. Document owns the parsed tree inside its Impl, and
 * each Node holds only a raw pointer to one element of that tree. A Node is therefore usable only
 * while its Document lives and until that Document's next LoadFile, which resets the tree first.
 */
#include "platform/xml.h"

#include <pugixml.hpp>

namespace platform::xml {

std::string Latin1ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    // Tab, line feed and carriage return are below 0x20 too, so they are dropped along with the
    // other control bytes.
    if (b < 0x20 || b == 0x7F) continue;
    if (b < 0x80) {
      out.push_back(ch);
    } else {
      // Each byte from 0x80 up becomes two bytes: 0xE9 gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
      out.push_back(static_cast<char>(0xC0 | (b >> 6)));
      out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
    }
  }
  return out;
}

bool IsWellFormed(std::string_view document) {
  pugi::xml_document doc;
  // The parse result converts to true only when parsing succeeded.
  return doc.load_buffer(document.data(), document.size(), pugi::parse_default | pugi::parse_declaration);
}

// --- the reader ----------------------------------------------------------------

namespace {
pugi::xml_node NodeOf(const void* handle) {
  // Node keeps a const void* so the header needs no pugixml types; the cast restores the pugixml
  // node that the pointer came from.
  return pugi::xml_node(static_cast<pugi::xml_node_struct*>(const_cast<void*>(handle)));
}
}  // namespace

std::string Node::Tag() const {
  return handle_ ? NodeOf(handle_).name() : "";
}

std::string Node::Content() const {
  return handle_ ? NodeOf(handle_).child_value() : "";
}

Node Node::ChildByTag(std::string_view tag) const {
  return NthChild(tag, 0);
}

Node Node::NthChild(std::string_view tag, int n) const {
  if (!handle_ || n < 0) return Node();
  const std::string name(tag);
  int seen = 0;
  for (pugi::xml_node child = NodeOf(handle_).child(name.c_str()); child; child = child.next_sibling(name.c_str())) {
    // The post-increment compares before counting, so n = 0 yields the first matching child and n
    // = 1 the second.
    if (seen++ == n) return Node(child.internal_object());
  }
  return Node();
}

struct Document::Impl {
  pugi::xml_document doc;
  bool loaded = false;
};

Document::Document() : impl_(std::make_unique<Impl>()) {}
Document::~Document() = default;

bool Document::LoadFile(const std::string& path) {
  impl_->doc.reset();
  // Without parse_doctype the document type is skipped, never read; pugixml
  // expands only XML's own entities and character references.
  const unsigned options = pugi::parse_default & ~pugi::parse_doctype;
  impl_->loaded = static_cast<bool>(impl_->doc.load_file(path.c_str(), options));
  // A successful parse is not enough: the load also fails when the document has no root element.
  return impl_->loaded && impl_->doc.document_element();
}

Node Document::Root() const {
  if (!impl_->loaded) return Node();
  pugi::xml_node root = impl_->doc.document_element();
  return root ? Node(root.internal_object()) : Node();
}

}  // namespace platform::xml
