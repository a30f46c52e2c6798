#include "html/HtmlInstall.h"

#include "html/HtmlData.h"
#include "html/HtmlSupport.h"

void InstallHtml()
{
    InstallHtmlConversion(); // HTML fields and pasted HTML convert through the element walk
    RegisterWebPages();
}
