#pragma once
// CArcBall: turns mouse drags in the view into a rotation of the scene
// (Shoemake's arcball). The window is mapped onto a unit ball; a drag from one
// ball point to another is a quaternion, and successive drags are multiplied
// into the current orientation. Plain C++: no Qt, no GL.
//
// In:  press / drag / release positions in widget pixels (y down) and the
//      widget size.
// Out: GetGLMatrix(), 16 floats for glMultMatrixf (the rotation matrix of the
//      conjugate of the orientation, i.e. the transpose, column-major).

struct ArcQuat {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
};

class CArcBall {
public:
    CArcBall();
    virtual ~CArcBall();

    // Restores every field to its initial value (identity orientation).
    void Reset();

    void MouseDown(int x, int y, int width, int height);
    void MouseDrag(int x, int y, int width, int height);
    void MouseUp(int x, int y, int width, int height);

    const float* GetGLMatrix() const { return m_matrix; }

    // The current orientation (unit quaternion when built from drags).
    const ArcQuat& GetOrientation() const { return m_qNow; }
    bool IsDragging() const { return m_dragging; }

    // Ball coordinates of a widget position: x and y in [-1, 1] scaled on the
    // longer side by the whole-number quotient of the two sides; z = w = 0.
    static ArcQuat MapToBall(int x, int y, int width, int height);

private:
    ArcQuat ProjectOntoBall(const ArcQuat& m) const;
    void Update();
    void RefreshMatrix();

    ArcQuat m_center;
    double m_radius = 1.0;
    ArcQuat m_qNow;
    ArcQuat m_qDown;
    ArcQuat m_qDrag;
    ArcQuat m_mouseNow;
    ArcQuat m_mouseDown;
    bool m_dragging = false;
    float m_matrix[16];
};
