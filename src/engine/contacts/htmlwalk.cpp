// Gathering a page's text, links and forms from libxml2's tree.
#include "engine/contacts/htmlwalk.h"

#include "engine/contacts/collapsedtext.h"
#include "engine/contacts/htmlnode.h"
#include "engine/contacts/utf8text.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace lumio::contacts {
namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);
constexpr std::string_view kCfEmailPath = "/cdn-cgi/l/email-protection#";

bool IsField(std::string_view name)
{
    return name == "input" || name == "textarea" || name == "select";
}

struct Label {
    std::string forId;
    bool hasFor = false;
    CollapsedText text;
};

// Which field a label may name: its form, its place in the form, the label around it.
struct FieldPlace {
    std::size_t form;
    std::size_t field;
    std::size_t enclosingLabel;
};

class Walker {
public:
    explicit Walker(const WalkLimits& limits) : limits_(limits), visible_(limits.textBytes) {}

    void Walk(const xmlDoc* document);
    WalkedPage Finish();

private:
    bool Enter(const xmlNode* node);
    void Leave(const xmlNode* node);
    void EnterElement(const xmlNode* node, std::string_view name);
    void AddText(std::string_view text);
    void Break();
    void AddLink(const xmlNode* node, std::string_view name);
    void AddField(const xmlNode* node, std::string_view name);
    void AddCfEmail(std::string value);

    static std::size_t Top(const std::vector<std::size_t>& stack) { return stack.empty() ? kNone : stack.back(); }

    const WalkLimits& limits_;
    WalkedPage page_;
    CollapsedText visible_;
    std::vector<CollapsedText> linkTexts_;
    std::vector<Label> labels_;
    std::vector<FieldPlace> places_;
    std::unordered_set<std::string> cfSeen_;
    std::vector<std::size_t> openLinks_, openForms_, openLabels_;
    std::size_t hiddenDepth_ = 0, codeDepth_ = 0, fieldDepth_ = 0, fieldCount_ = 0;
    bool haveBase_ = false;
};

void Walker::Walk(const xmlDoc* document)
{
    const auto* top = reinterpret_cast<const xmlNode*>(document);
    const xmlNode* node = document->children;
    while (node) {
        if (Enter(node) && node->children) {
            node = node->children;
            continue;
        }
        while (node) {
            Leave(node);
            if (node->next) {
                node = node->next;
                break;
            }
            node = node->parent == top ? nullptr : node->parent;
        }
    }
}

bool Walker::Enter(const xmlNode* node)
{
    if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
        if (node->content && codeDepth_ == 0)
            AddText(reinterpret_cast<const char*>(node->content));
        return false;
    }
    if (node->type != XML_ELEMENT_NODE)
        return false;
    EnterElement(node, NodeName(node));
    return true;
}

void Walker::EnterElement(const xmlNode* node, std::string_view name)
{
    if (IsBlockElement(name))
        Break();
    hiddenDepth_ += IsHiddenElement(name) ? 1 : 0;
    codeDepth_ += IsCodeElement(name) ? 1 : 0;
    bool cfEmail = false;
    std::string code = NodeAttribute(node, "data-cfemail", &cfEmail);
    if (cfEmail)
        AddCfEmail(std::move(code));

    if (name == "a" || name == "area") {
        AddLink(node, name);
    } else if (name == "img") {
        if (const std::size_t link = Top(openLinks_); link != kNone) {
            linkTexts_[link].Break();
            linkTexts_[link].Add(NodeAttribute(node, "alt"));
            linkTexts_[link].Break();
        }
    } else if (name == "base" && !haveBase_) {
        page_.baseHref = NodeAttribute(node, "href", &haveBase_);
    } else if (name == "form") {
        std::size_t index = kNone;
        if (page_.content.forms.size() < limits_.forms) {
            PageForm form;
            form.action = NodeAttribute(node, "action");
            bool hasMethod = false;
            form.method = LowerAscii(NodeAttribute(node, "method", &hasMethod));
            if (!hasMethod || form.method.empty())
                form.method = "get";
            form.role = NodeAttribute(node, "role");
            const std::string cls = NodeAttribute(node, "class"), id = NodeAttribute(node, "id");
            form.classAndId = cls.empty() || id.empty() ? cls + id : cls + " " + id;
            index = page_.content.forms.size();
            page_.content.forms.push_back(std::move(form));
        }
        openForms_.push_back(index);
    } else if (IsField(name)) {
        AddField(node, name);
    } else if (name == "label") {
        std::size_t index = kNone;
        if (labels_.size() < limits_.labels) {
            index = labels_.size();
            Label label{{}, false, CollapsedText(limits_.labelBytes)};
            label.forId = NodeAttribute(node, "for", &label.hasFor);
            labels_.push_back(std::move(label));
        }
        openLabels_.push_back(index);
    }
}

void Walker::AddLink(const xmlNode* node, std::string_view name)
{
    bool hasHref = false;
    std::string href = NodeAttribute(node, "href", &hasHref);
    std::size_t index = kNone;
    if (hasHref && page_.content.links.size() < limits_.links) {
        if (const std::size_t at = href.find(kCfEmailPath); at != std::string::npos)
            AddCfEmail(href.substr(at + kCfEmailPath.size()));
        index = page_.content.links.size();
        page_.content.links.push_back({std::move(href), {}, {}});
        linkTexts_.emplace_back(limits_.linkTextBytes);
        if (name == "area")
            linkTexts_.back().Add(NodeAttribute(node, "alt"));
    }
    openLinks_.push_back(index);
}

void Walker::AddField(const xmlNode* node, std::string_view name)
{
    fieldDepth_ += name == "input" ? 0 : 1;
    const std::size_t form = Top(openForms_);
    if (form == kNone || fieldCount_ >= limits_.fields
        || page_.content.forms[form].fields.size() >= limits_.fieldsPerForm)
        return;
    FormField field;
    field.tag = std::string(name);
    field.type = name == "input" ? LowerAscii(NodeAttribute(node, "type")) : field.tag;
    if (field.type.empty())
        field.type = "text";
    field.name = NodeAttribute(node, "name");
    field.id = NodeAttribute(node, "id");
    field.placeholder = NodeAttribute(node, "placeholder");
    places_.push_back({form, page_.content.forms[form].fields.size(), Top(openLabels_)});
    page_.content.forms[form].fields.push_back(std::move(field));
    ++fieldCount_;
}

void Walker::AddCfEmail(std::string value)
{
    if (cfSeen_.size() < limits_.cfEmails && cfSeen_.insert(value).second)
        page_.content.cfEmails.push_back(std::move(value));
}

void Walker::Leave(const xmlNode* node)
{
    if (node->type != XML_ELEMENT_NODE)
        return;
    const std::string_view name = NodeName(node);
    if ((name == "a" || name == "area") && !openLinks_.empty())
        openLinks_.pop_back();
    else if (name == "form" && !openForms_.empty())
        openForms_.pop_back();
    else if (name == "label" && !openLabels_.empty())
        openLabels_.pop_back();
    else if ((name == "textarea" || name == "select") && fieldDepth_ > 0)
        --fieldDepth_;
    hiddenDepth_ -= IsHiddenElement(name) && hiddenDepth_ > 0 ? 1 : 0;
    codeDepth_ -= IsCodeElement(name) && codeDepth_ > 0 ? 1 : 0;
    if (IsBlockElement(name))
        Break();
}

void Walker::AddText(std::string_view text)
{
    const std::string repaired = IsValidUtf8(text) ? std::string() : RepairUtf8(text);
    const std::string_view valid = repaired.empty() ? text : std::string_view(repaired);
    if (hiddenDepth_ == 0)
        visible_.Add(valid);
    if (const std::size_t link = Top(openLinks_); link != kNone)
        linkTexts_[link].Add(valid);
    if (const std::size_t label = Top(openLabels_); label != kNone && fieldDepth_ == 0)
        labels_[label].text.Add(valid);
}

void Walker::Break()
{
    visible_.Break();
    if (const std::size_t link = Top(openLinks_); link != kNone)
        linkTexts_[link].Break();
    if (const std::size_t label = Top(openLabels_); label != kNone)
        labels_[label].text.Break();
}

WalkedPage Walker::Finish()
{
    page_.content.visibleText = visible_.Take();
    for (std::size_t i = 0; i < linkTexts_.size(); ++i)
        page_.content.links[i].text = linkTexts_[i].Take();
    // A label names the field its for= points at; one without for= names the field inside it.
    std::unordered_map<std::string, std::size_t> labelFor;
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        if (labels_[i].hasFor)
            labelFor.emplace(labels_[i].forId, i);
    }
    std::vector<std::string> labelTexts;
    labelTexts.reserve(labels_.size());
    for (Label& label : labels_)
        labelTexts.push_back(label.text.Take());
    for (const FieldPlace& place : places_) {
        FormField& field = page_.content.forms[place.form].fields[place.field];
        std::size_t label = kNone;
        if (const auto found = labelFor.find(field.id); !field.id.empty() && found != labelFor.end())
            label = found->second;
        else if (place.enclosingLabel != kNone && !labels_[place.enclosingLabel].hasFor)
            label = place.enclosingLabel;
        if (label != kNone)
            field.label = labelTexts[label];
    }
    return std::move(page_);
}

} // namespace

WalkedPage WalkPage(const _xmlDoc* document, const WalkLimits& limits)
{
    Walker walker(limits);
    if (document)
        walker.Walk(document);
    return walker.Finish();
}

} // namespace lumio::contacts
