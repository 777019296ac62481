/*
 * Keeps the quiz, static and message texts in one heap-allocated struct that is built together
 * with the container. The getters hand out references into that struct, so callers must not use
 * them after the CTexts is gone.
 */
#include "libquizdom/texts.h"

namespace libquizdom {

struct CTexts::Lists {
  CMessageTexts message_texts;
  CQuizTexts quiz_texts;
  CStaticTexts static_texts;
};

CTexts::CTexts() : lists_(std::make_unique<Lists>()) {}

CTexts::~CTexts() = default;

IQuizTexts& CTexts::GetQuizTexts() { return lists_->quiz_texts; }
const IQuizTexts& CTexts::GetQuizTexts() const { return lists_->quiz_texts; }
IStaticTexts& CTexts::GetStaticTexts() { return lists_->static_texts; }
const IStaticTexts& CTexts::GetStaticTexts() const { return lists_->static_texts; }
IMessageTexts& CTexts::GetMessageTexts() { return lists_->message_texts; }
const IMessageTexts& CTexts::GetMessageTexts() const { return lists_->message_texts; }

}  // namespace libquizdom
