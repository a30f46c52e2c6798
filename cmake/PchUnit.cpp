// The one unit of a precompiled-header target; the targets of its kind reuse the header it makes.
